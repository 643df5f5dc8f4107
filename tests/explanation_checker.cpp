// Test helper: an explanation's witnesses checked one by one against trial division.
#include "explanation_checker.h"

#include <algorithm>

#include "trial_division.h"

using explain::Forced;
using explain::Kind;
using explain::Pair;
using explain::Step;

// Recomputes the claims of a puzzle explanation from factor pairs and primality, and returns one
// message for each claim that disagrees. Definitions answers the three conditions at one bound, by
// enumeration with condition 1 cached per sum, or from a scan's findings for conditions 1 and 3.
// check_explanation compares the front step with the verdict, then walks the later steps in order,
// keeping running counts that the steps standing for the rest must complete. check_life builds
// Definitions at a bound and at the one before, to confirm that a change happens exactly there.
std::vector<Pair> factor_pairs(std::int64_t a, std::int64_t b) {
  std::vector<std::int64_t> divisors = trial::divisors_of_product(a, b);
  std::sort(divisors.begin(), divisors.end());
  const std::int64_t n = a * b;
  std::vector<Pair> pairs;
  for (const std::int64_t d : divisors) {
    // Strict d < n / d keeps each pair once, smaller factor first, and drops a square's equal
    // pair. For 4 * 13 = 52 the result is (2, 26), (4, 13).
    if (d >= 2 && d < n / d) pairs.push_back({d, n / d});
  }
  return pairs;
}

bool Definitions::forced(std::int64_t i, std::int64_t j) const {
  if (trial::is_prime(i) && trial::is_prime(j)) return true;
  for (const Pair& p : factor_pairs(i, j)) {
    // The own pair is recognised by its smaller factor, so i must be less than j. (4, 13) has the
    // other pair (2, 26), sum 28: at bound 28 it is still forced, at 29 no longer.
    if (p.x != i && p.x + p.y < bound_) return false;
  }
  return true;
}

// The scan's finding for s, or null when s fails condition 1.
static const Finding* find(const std::vector<Finding>& scan, std::int64_t s) {
  // The binary search needs the scan in ascending w. The pointer returned points into that vector
  // and lasts only while the vector is unchanged.
  const auto at = std::lower_bound(scan.begin(), scan.end(), s,
                                   [](const Finding& f, std::int64_t v) { return f.w < v; });
  return at != scan.end() && at->w == s ? &*at : nullptr;
}

bool Definitions::condition1(std::int64_t s) {
  if (scan_ != nullptr) return find(*scan_, s) != nullptr;
  const auto known = condition1_.find(s);
  if (known != condition1_.end()) return known->second;
  // Starting false for s <= 5 also covers sums below 5, which have no decomposition and would
  // otherwise pass with the loop never run.
  bool holds = s > 5;  // 5 has the one decomposition (2, 3)
  for (std::int64_t i = 2; holds && i < s - i; ++i) holds = !forced(i, s - i);
  condition1_[s] = holds;
  return holds;
}

bool Definitions::condition2(std::int64_t x, std::int64_t y) {
  for (const Pair& p : factor_pairs(x, y)) {
    // The bound is tested first, so condition 1 is only asked of sums below it. For (4, 13) at
    // bound 100 the other sum is 28, which fails condition 1 because 5 + 23 is forced, so the pair
    // passes.
    if (p.x != x && p.x + p.y < bound_ && condition1(p.x + p.y)) return false;
  }
  return true;
}

std::int64_t Definitions::passing(std::int64_t s) {
  std::int64_t count = 0;
  for (std::int64_t i = 2; i < s - i; ++i) count += condition2(i, s - i) ? 1 : 0;
  return count;
}

bool Definitions::condition3(std::int64_t s) {
  // s must already meet condition 1: find gives null for any other sum, and the result is
  // dereferenced at once.
  if (scan_ != nullptr) return find(*scan_, s)->condition3;
  return passing(s) == 1;
}

namespace {

// Collects the problems of one explanation.
struct Problems {
  std::vector<std::string> list;
  void check(bool ok, const std::string& what, const Step& s) {
    if (ok) return;
    // The step's kind is printed as its enum number, and the pair is always s.pair, even when the
    // check concerned another witness of the step.
    list.push_back(what + " (step " + std::to_string(static_cast<int>(s.kind)) + ", sum " +
                   std::to_string(s.sum) + ", pair " + std::to_string(s.pair.x) + "," +
                   std::to_string(s.pair.y) + ")");
  }
};

// Whether p is a decomposition of s.
bool decomposes(const Pair& p, std::int64_t s) { return p.x >= 2 && p.x < p.y && p.x + p.y == s; }

// Whether other is a factor pair of p's product other than p.
bool other_factor_pair(const Pair& other, const Pair& p) {
  // x >= 2 shuts out the trivial pair (1, 52), and x < y keeps (13, 4) from counting as a pair
  // other than (4, 13).
  return other.x >= 2 && other.x < other.y && !(other == p) && other.x * other.y == p.x * p.y;
}

// Checks why the decomposition p is forced, or not, at the bound, with witness `other`.
void check_forced(Problems& out, const Step& s, const Pair& p, Forced forced, const Pair& other,
                  std::int64_t bound) {
  switch (forced) {
    case Forced::kNo:
      out.check(other_factor_pair(other, p) && other.x + other.y < bound,
                "the other pair is not a pair of the product below the bound", s);
      break;
    case Forced::kBothPrime:
      out.check(trial::is_prime(p.x) && trial::is_prime(p.y), "not both prime", s);
      break;
    case Forced::kNoOtherPair:
      // The single pair left is p itself, provided p is ordered and starts at 2 or more.
      out.check(factor_pairs(p.x, p.y).size() == 1, "the product has another pair", s);
      break;
    case Forced::kOthersReach: {
      out.check(other_factor_pair(other, p), "the least pair is not a pair of the product", s);
      for (const Pair& q : factor_pairs(p.x, p.y)) {
        if (q == p) continue;
        out.check(q.x + q.y >= bound, "another pair's sum is below the bound", s);
        // Together with the check that `other` is a pair of the product, this proves it has the
        // smallest sum among the other pairs.
        out.check(q.x + q.y >= other.x + other.y, "the least pair is not the least", s);
      }
      break;
    }
  }
}

}  // namespace

std::vector<std::string> check_explanation(Definitions& d, std::int64_t x, std::int64_t y,
                                           const std::vector<Step>& steps) {
  const std::int64_t bound = d.bound();
  Problems out;
  const bool pair = y != 0;
  const std::int64_t w = pair ? x + y : x;
  // Counts the i with 2 <= i < w - i. For w = 17 that is 8 - 1 = 7, i from 2 to 8; the max keeps
  // very small sums from giving -1.
  const std::int64_t total = std::max<std::int64_t>(0, (w - 1) / 2 - 1);
  if (steps.empty()) return {"no step"};
  // The verdict against the definitions.
  const Step& v = steps.front();
  const bool c1 = d.condition1(w);
  const bool c2 = pair && c1 && d.condition2(x, y);
  // c1 must come first: with a scan, condition3 may only be asked of a sum that the scan contains.
  const bool c3 = c1 && d.condition3(w);
  // The exact count only where the definitions alone answer; 2 stands for two or more.
  const std::int64_t passing = !c1             ? 0
                               : d.from_scan() ? (c3 ? 1 : -1)
                                               : std::min<std::int64_t>(d.passing(w), 2);
  if (pair) {
    // The verdict's count carries the number of the first condition that fails, or 0 when all
    // three hold.
    const int first_failing = !c1 ? 1 : !c2 ? 2 : !c3 ? 3 : 0;
    out.check(v.kind == Kind::kPairVerdict && v.pair == (Pair{x, y}) && v.sum == w,
              "the first step is not the pair's verdict", v);
    out.check(v.holds == (first_failing == 0) && v.count == first_failing,
              "the verdict differs from the definitions", v);
  } else {
    out.check(v.kind == Kind::kSumVerdict && v.sum == w, "the first step is not the sum's verdict",
              v);
    out.check(v.holds == c1 && v.holds3 == c3, "the verdict differs from the definitions", v);
  }
  std::int64_t shown_decompositions = 0;
  std::int64_t shown_in_condition3 = 0;
  // Starts true when nothing fails. Otherwise some later section head must have holds false, or
  // the explanation is reported as incomplete.
  bool failing_section_found = pair ? v.holds : v.holds && v.holds3;
  for (std::size_t k = 1; k < steps.size(); ++k) {
    const Step& s = steps[k];
    switch (s.kind) {
      case Kind::kCondition1:
        out.check(s.sum == w && s.count == total && s.holds == c1, "condition 1's head is wrong",
                  s);
        if (!s.holds) failing_section_found = true;
        break;
      case Kind::kDecomposition:
        out.check(s.sum == w && decomposes(s.pair, w), "not a decomposition of the sum", s);
        // When condition 1 holds, no decomposition shown may be forced; when it fails, each one
        // shown must be.
        out.check((s.forced == Forced::kNo) == c1, "forced while condition 1 holds, or not", s);
        check_forced(out, s, s.pair, s.forced, s.other, bound);
        ++shown_decompositions;
        break;
      case Kind::kMoreNotForced:
        // Uses the decompositions counted so far, so this step has to follow them. For w = 17,
        // three shown leave a count of 4.
        out.check(c1 && shown_decompositions + s.count == total, "the count of the rest is wrong",
                  s);
        break;
      case Kind::kCondition2: {
        std::int64_t below = 0;
        for (const Pair& p : factor_pairs(x, y)) below += p.x != x && p.x + p.y < bound ? 1 : 0;
        out.check(pair && s.pair == (Pair{x, y}) && s.count == below && s.holds == c2,
                  "condition 2's head is wrong", s);
        if (!s.holds) failing_section_found = true;
        break;
      }
      case Kind::kOtherFails:
        out.check(
            other_factor_pair(s.other, s.pair) && s.sum == s.other.x + s.other.y && s.sum < bound,
            "not another pair of the product below the bound", s);
        // One forced decomposition is enough to make a sum fail condition 1. kNo has to be refused
        // here, since check_forced would accept a witness showing that the decomposition is not
        // forced.
        out.check(decomposes(s.decisive, s.sum) && s.forced != Forced::kNo,
                  "the decisive decomposition is not a forced decomposition of its sum", s);
        check_forced(out, s, s.decisive, s.forced, s.least, bound);
        break;
      case Kind::kOtherMeets:
        out.check(other_factor_pair(s.other, s.pair) && s.sum == s.other.x + s.other.y &&
                      s.sum < bound && s.linked == s.sum,
                  "not another pair of the product below the bound", s);
        // A single other sum meeting condition 1 is enough to make the pair fail condition 2.
        out.check(d.condition1(s.sum), "the sum said to meet condition 1 does not", s);
        break;
      case Kind::kCondition3:
        // passing is -1 when a scan gives only that condition 3 fails, and the count is then not
        // compared. Otherwise it is capped at 2, so the step must cap its count the same way.
        out.check(s.sum == w && c1 && s.holds == c3 && (passing < 0 || s.count == passing),
                  "condition 3's head is wrong", s);
        if (!s.holds) failing_section_found = true;
        break;
      case Kind::kPasses:
        out.check(decomposes(s.pair, w) && d.condition2(s.pair.x, s.pair.y),
                  "the decomposition said to pass condition 2 does not", s);
        ++shown_in_condition3;
        break;
      case Kind::kHesitates:
        out.check(decomposes(s.pair, w) && other_factor_pair(s.other, s.pair) &&
                      s.linked == s.other.x + s.other.y && s.linked < bound,
                  "not another pair of the decomposition's product below the bound", s);
        out.check(d.condition1(s.linked), "the sum said to meet condition 1 does not", s);
        ++shown_in_condition3;
        break;
      case Kind::kMoreHesitating:
        // Passing and hesitating decompositions share one counter, because together with the rest
        // they must make up every decomposition of w.
        out.check(shown_in_condition3 + s.count == total && s.count > 0,
                  "the count of the rest is wrong", s);
        break;
      default:
        // A second verdict or a step belonging to a life explanation lands here.
        out.check(false, "a step that has no place here", s);
    }
  }
  out.check(failing_section_found, "the failing condition is not explained", v);
  if (!c1) out.check(shown_decompositions == 1, "not one forced decomposition shown", v);
  return out.list;
}

std::vector<std::string> check_life(std::int64_t x, std::int64_t y,
                                    const std::vector<Step>& steps) {
  Problems out;
  if (steps.empty()) return {"no step"};
  const Step& v = steps.front();
  if (v.kind == Kind::kLifeNever) return out.list;
  const std::int64_t w = x + y;
  const Pair own{x, y};
  out.check(v.kind == Kind::kLifeVerdict && v.pair == own, "the first step is not the life", v);
  for (const Step& s : steps) {
    switch (s.kind) {
      case Kind::kStartCondition1: {
        // Condition 1 is cached per sum, not per bound, so each bound needs an object of its own.
        Definitions at(s.from);
        Definitions before(s.from - 1);
        out.check(at.condition1(w) && !before.condition1(w),
                  "the sum does not start meeting condition 1 there", s);
        if (s.decisive.x != 0) {
          out.check(decomposes(s.decisive, w) && before.forced(s.decisive.x, s.decisive.y) &&
                        !at.forced(s.decisive.x, s.decisive.y),
                    "the decomposition is not forced just before", s);
          // A sum equal to from - 1 is not below that bound but is below the next, which is what
          // frees the decomposition. With (4, 13) and least pair (2, 26), sum 28, from is 29.
          out.check(other_factor_pair(s.least, s.decisive) && s.least.x + s.least.y == s.from - 1,
                    "the least pair's sum is not the bound before", s);
        }
        break;
      }
      case Kind::kEnd:
        // Forever is told by the kNeverMeets steps; past every 64-bit bound, nothing to check.
        if (s.end.is_forever() || s.end.is_far()) break;
        [[fallthrough]];
      case Kind::kStartCondition2: {
        const Pair stopping = s.kind == Kind::kEnd ? own : s.decisive;
        // An end names the last bound that still holds, so the change shows one later: last 99
        // compares bounds 100 and 99. A start already names the first changed bound.
        const std::int64_t bound = s.kind == Kind::kEnd ? s.end.last() + 1 : s.from;
        Definitions at(bound);
        Definitions before(bound - 1);
        out.check(decomposes(stopping, w) && other_factor_pair(s.other, stopping) &&
                      s.linked == s.other.x + s.other.y,
                  "not another pair of the product", s);
        out.check(at.condition1(s.linked) && !before.condition1(s.linked),
                  "the sum does not start meeting condition 1 there", s);
        // Once the linked sum meets condition 1, the stopping decomposition has a rival pair and
        // fails condition 2. w must meet condition 1 just before for this to matter.
        out.check(before.condition1(w) && before.condition2(stopping.x, stopping.y) &&
                      !at.condition2(stopping.x, stopping.y),
                  "the decomposition does not stop passing condition 2 there", s);
        break;
      }
      case Kind::kNeverMeets:
        out.check(other_factor_pair(s.other, own) && s.sum == s.other.x + s.other.y,
                  "not another pair of the product", s);
        // A zero least pair marks the even case, which rests on Goldbach's conjecture: 28 = 5 +
        // 23. An odd sum needs the witness (2, sum - 2) with a prime, as (2, 13) for 15, forced at
        // every bound.
        out.check(s.least.x == 0 ? s.sum % 2 == 0
                                 : s.least == (Pair{2, s.sum - 2}) && trial::is_prime(s.sum - 2),
                  "the sum is neither even nor 2 plus a prime", s);
        break;
      default:
        break;
    }
  }
  return out.list;
}
