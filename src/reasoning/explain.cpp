// The explanation of a verdict: the engine's answers, with a witness found for each.
#include "explain.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "factor_pairs.h"
#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "least_factors.h"
#include "lives.h"
#include "numbers.h"
#include "rules.h"
#include "thresholds.h"

namespace explain {

namespace {

// How many decompositions the sum s has: (i, s - i) for 2 <= i < s - i.
std::int64_t decompositions(std::int64_t s) { return std::max<std::int64_t>(0, (s - 1) / 2 - 1); }

// Every factor pair (d, e) of i * j other than (i, j) that the knowledge's numbers allow, by
// ascending d.
std::vector<Pair> other_pairs(const Knowledge& k, std::int64_t i, std::int64_t j) {
  std::vector<std::int64_t> divisors;
  list_divisors(merge(k.factor(i), k.factor(j)), divisors);
  std::sort(divisors.begin(), divisors.end());
  std::vector<Pair> pairs;
  PairFilter others;
  others.except = i;
  others.lowest = k.numbers().lowest;
  others.equal = k.numbers().equal;
  any_factor_pair(divisors, i * j, others, [&pairs](std::int64_t d, std::int64_t e) {
    pairs.push_back({d, e});
    return false;
  });
  return pairs;
}

// The factor pair of i * j other than (i, j) with the least sum.
Pair least_other_pair(const Knowledge& k, std::int64_t i, std::int64_t j) {
  Pair least;
  for (const Pair& p : other_pairs(k, i, j)) {
    if (least.x == 0 || p.x + p.y < least.x + least.y) least = p;
  }
  return least;
}

// Why the decomposition (i, j) tells P the pair at the knowledge's bound, or not; `other` is the
// witness: another pair below the bound, or the least other pair when all reach it.
Forced why_forced(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t i, std::int64_t j,
                  Pair& other) {
  other = {};
  // An even member first: it settles at once what the other's primality would take long to.
  if (i % 2 == 0 ? k.prime(i) && k.prime(j) : k.prime(j) && k.prime(i)) return Forced::kBothPrime;
  const std::int64_t m = k.least_other_pair_value(i, j, k.bound(), scratch);
  if (m < k.bound()) {
    const auto [d, e] = pair_with_sum(i * j, m);
    other = {d, e};
    return Forced::kNo;
  }
  if (m == bounds::kNever) return Forced::kNoOtherPair;
  other = least_other_pair(k, i, j);
  return Forced::kOthersReach;
}

// A decomposition of s that tells P the pair, for a sum 5 <= s < bound failing condition 1: the
// one through which the engine finds that it fails.
Pair forced_decomposition(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t s) {
  const std::int64_t i = k.forced_first_member(s, scratch);
  return i == 0 ? Pair{} : Pair{i, s - i};
}

// A factor pair of i * j other than (i, j) whose sum is below the bound and meets condition 1.
Pair other_pair_meeting_condition1(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t i,
                                   std::int64_t j) {
  for (const Pair& p : other_pairs(k, i, j)) {
    const std::int64_t s = p.x + p.y;
    if (s < k.bound() && s % 2 == 1 && k.condition1(s, scratch)) return p;
  }
  return {};
}

// Condition 1 of the sum w: the forced decomposition when it fails (`own` first, when given),
// else every decomposition's witness, or the first few and `own`, and the rest counted.
void condition1_steps(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t w, bool holds,
                      Pair own, const Options& options, const Visit& visit) {
  Step head;
  head.kind = Kind::kCondition1;
  head.sum = w;
  head.holds = holds;
  head.count = decompositions(w);
  visit(head);
  Step step;
  step.kind = Kind::kDecomposition;
  step.sum = w;
  if (!holds) {
    Pair other;
    step.pair = own;
    if (own.x == 0 || why_forced(k, scratch, own.x, own.y, other) == Forced::kNo) {
      step.pair = forced_decomposition(k, scratch, w);
    }
    step.forced = why_forced(k, scratch, step.pair.x, step.pair.y, step.other);
    visit(step);
    return;
  }
  const std::int64_t total = decompositions(w);
  const bool whole = options.full || total <= options.whole_list;
  const std::int64_t shown_end = whole ? w : 2 + options.shown_of_long_list;
  std::int64_t shown = 0;
  auto show = [&](std::int64_t i) {
    step.pair = {i, w - i};
    step.forced = why_forced(k, scratch, i, w - i, step.other);
    visit(step);
    ++shown;
  };
  for (std::int64_t i = 2; i < w - i && i < shown_end; ++i) show(i);
  if (!whole && own.x >= shown_end) show(own.x);
  if (shown < total) {
    Step rest;
    rest.kind = Kind::kMoreNotForced;
    rest.sum = w;
    rest.count = total - shown;
    visit(rest);
  }
}

// Condition 2 of the decomposition (x, y) of a sum meeting condition 1, as the engine decides it:
// each other factor pair with a sum below the bound, and whether that sum meets condition 1.
// Answers whether it holds.
bool condition2_steps(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t x,
                      std::int64_t y, const Visit* visit) {
  const bool holds = k.condition2_of_decomposition(x, y, scratch);
  if (visit == nullptr) return holds;
  std::vector<Pair> below;
  for (const Pair& p : other_pairs(k, x, y)) {
    if (p.x + p.y < k.bound()) below.push_back(p);
  }
  Step head;
  head.kind = Kind::kCondition2;
  head.pair = {x, y};
  head.holds = holds;
  head.count = static_cast<std::int64_t>(below.size());
  (*visit)(head);
  for (const Pair& p : below) {
    Step step;
    step.pair = {x, y};
    step.other = p;
    step.sum = p.x + p.y;
    if (k.condition1(step.sum, scratch)) {
      step.kind = Kind::kOtherMeets;
      step.linked = step.sum;
    } else {
      step.kind = Kind::kOtherFails;
      step.decisive = forced_decomposition(k, scratch, step.sum);
      step.forced = why_forced(k, scratch, step.decisive.x, step.decisive.y, step.least);
    }
    (*visit)(step);
  }
  return holds;
}

// Condition 3 of the sum w, which meets condition 1, with `passing` decompositions passing
// condition 2 as the engine counts them (2 meaning two or more): the passing ones, and why the
// others fail, each shown or counted. `own`, when given, is shown whatever the length.
void condition3_steps(const Knowledge& k, Knowledge::Scratch& scratch, std::int64_t w, int passing,
                      Pair first_passing, Pair own, const Options& options, const Visit& visit) {
  Step head;
  head.kind = Kind::kCondition3;
  head.sum = w;
  head.holds = passing == 1;
  head.count = passing;
  visit(head);
  auto passes = [&](Pair p) {
    Step step;
    step.kind = Kind::kPasses;
    step.sum = w;
    step.pair = p;
    visit(step);
  };
  if (passing >= 2) {
    // Two that pass: `own` when it does, then the likeliest ones (a power of 2 and a prime pass
    // at every bound), then the rest in order.
    std::vector<Pair> found;
    auto take = [&](std::int64_t i) {
      const Pair p{std::min(i, w - i), std::max(i, w - i)};
      if (p.x < 2 || p.x == p.y) return;
      if (std::find(found.begin(), found.end(), p) != found.end()) return;
      if (k.condition2_of_decomposition(p.x, p.y, scratch)) found.push_back(p);
    };
    if (own.x != 0) take(own.x);
    for (std::int64_t power = 4; power < w && found.size() < 2; power *= 2) take(power);
    for (std::int64_t i = 2; i < w - i && found.size() < 2; ++i) take(i);
    for (const Pair& p : found) passes(p);
    return;
  }
  if (passing == 1) passes(first_passing);
  const std::int64_t total = decompositions(w) - passing;
  const bool whole = options.full || total <= options.whole_list;
  std::int64_t shown = 0;
  auto hesitates = [&](std::int64_t i) {
    Step step;
    step.kind = Kind::kHesitates;
    step.sum = w;
    step.pair = {i, w - i};
    step.other = other_pair_meeting_condition1(k, scratch, i, w - i);
    step.linked = step.other.x + step.other.y;
    visit(step);
    ++shown;
  };
  std::int64_t i = 2;
  for (; i < w - i; ++i) {
    if (!whole && shown >= options.shown_of_long_list) break;
    if (passing == 1 && i == first_passing.x) continue;
    hesitates(i);
  }
  if (own.x != 0 && own.x >= i && !(passing == 1 && own == first_passing)) {
    hesitates(own.x);
  }
  if (shown < total) {
    Step rest;
    rest.kind = Kind::kMoreHesitating;
    rest.sum = w;
    rest.count = total - shown;
    visit(rest);
  }
}

}  // namespace

bool candidate_pair(int bound, std::int64_t x, std::int64_t y) {
  return x >= 2 && x < y && y < bound && x + y < bound;
}

bool candidate_sum(int bound, std::int64_t w) { return w >= bounds::kSmallestSum && w < bound; }

void explain_pair(int bound, std::int64_t x, std::int64_t y, const Options& options,
                  const Visit& visit) {
  const Knowledge k(bound);
  Knowledge::Scratch scratch;
  const std::int64_t w = x + y;
  Step verdict;
  verdict.kind = Kind::kPairVerdict;
  verdict.pair = {x, y};
  verdict.sum = w;
  if (!k.condition1(w, scratch)) {
    verdict.count = 1;
    visit(verdict);
    condition1_steps(k, scratch, w, false, {x, y}, options, visit);
    return;
  }
  if (!condition2_steps(k, scratch, x, y, nullptr)) {
    verdict.count = 2;
    visit(verdict);
    condition1_steps(k, scratch, w, true, {x, y}, options, visit);
    condition2_steps(k, scratch, x, y, &visit);
    return;
  }
  int px = 0;
  int py = 0;
  const int passing = k.passing_decompositions(w, px, py, scratch);
  verdict.holds = passing == 1;
  verdict.count = verdict.holds ? 0 : 3;
  visit(verdict);
  condition1_steps(k, scratch, w, true, {x, y}, options, visit);
  condition2_steps(k, scratch, x, y, &visit);
  condition3_steps(k, scratch, w, passing, {std::min(px, py), std::max(px, py)}, {x, y}, options,
                   visit);
}

void explain_sum(int bound, std::int64_t w, const Options& options, const Visit& visit) {
  const Knowledge k(bound);
  Knowledge::Scratch scratch;
  Step verdict;
  verdict.kind = Kind::kSumVerdict;
  verdict.sum = w;
  if (!k.condition1(w, scratch)) {
    visit(verdict);
    condition1_steps(k, scratch, w, false, {}, options, visit);
    return;
  }
  int px = 0;
  int py = 0;
  const int passing = w % 2 == 1 ? k.passing_decompositions(w, px, py, scratch) : 0;
  verdict.holds = true;
  verdict.holds3 = passing == 1;
  visit(verdict);
  condition1_steps(k, scratch, w, true, {}, options, visit);
  condition3_steps(k, scratch, w, passing, {std::min(px, py), std::max(px, py)}, {}, options,
                   visit);
}

void explain_life(int limit, std::int64_t x, std::int64_t y, const Visit& visit, Numbers numbers) {
  const Knowledge k(limit, numbers);
  const std::int64_t lowest = numbers.lowest;
  Knowledge::Scratch scratch;
  KnowledgePuzzle puzzle(k, scratch);
  // One memo of R for the settling and the walks after it.
  RMemo memo;
  Thresholds<KnowledgePuzzle> walk(puzzle, &memo);
  const std::int64_t w = x + y;
  StatementLife life;
  Step verdict;
  verdict.pair = {x, y};
  verdict.sum = w;
  if (w >= limit || !settle(k, w, life, scratch, &memo) || !(life.pair == StatementPair{x, y})) {
    verdict.kind = Kind::kLifeNever;
    verdict.to = limit;
    visit(verdict);
    return;
  }
  verdict.kind = Kind::kLifeVerdict;
  verdict.from = life.from;
  verdict.end = life.last;
  visit(verdict);

  // The first bound: either w starts to meet condition 1 there, or there the last other
  // decomposition still passing condition 2 stops passing.
  const std::int64_t first1 = walk.condition1_from(w);
  Step start;
  start.pair = {x, y};
  start.sum = w;
  start.from = life.from;
  if (life.from == first1) {
    start.kind = Kind::kStartCondition1;
    for (std::int64_t i = lowest; i <= walk.last_member(w); ++i) {
      if (k.prime(i) && k.prime(w - i)) continue;
      if (k.least_other_pair_value(i, w - i, 0, scratch) == first1 - 1) {
        start.decisive = {i, w - i};
        start.least = least_other_pair(k, i, w - i);
        break;
      }
    }
  } else {
    start.kind = Kind::kStartCondition2;
    for (std::int64_t i = lowest; i <= walk.last_member(w); ++i) {
      if (i == x || walk.condition2_until_exact(i, w - i) != life.from) continue;
      start.decisive = {i, w - i};
      for (const Pair& p : other_pairs(k, i, w - i)) {
        if (walk.condition1_from(p.x + p.y) == life.from) {
          start.other = p;
          start.linked = p.x + p.y;
          break;
        }
      }
      break;
    }
  }
  visit(start);

  // After the last bound: the pair itself stops passing condition 2, or never does.
  Step end;
  end.kind = Kind::kEnd;
  end.pair = {x, y};
  end.sum = w;
  end.end = life.last;
  if (life.last.is_forever()) {
    visit(end);
    for (const Pair& p : other_pairs(k, x, y)) {
      Step never;
      never.kind = Kind::kNeverMeets;
      never.pair = {x, y};
      never.other = p;
      never.sum = p.x + p.y;
      if (never.sum % 2 == 1) {
        const std::int64_t e = rules::forced_for_ever(never.sum, numbers.lowest,
                                                      [&k](std::int64_t n) { return k.prime(n); });
        never.least = {e, never.sum - e};
      }
      visit(never);
    }
    return;
  }
  if (life.last.is_far()) {
    visit(end);
    return;
  }
  for (const Pair& p : other_pairs(k, x, y)) {
    if (walk.condition1_from(p.x + p.y) == life.last.last() + 1) {
      end.other = p;
      end.linked = p.x + p.y;
      break;
    }
  }
  visit(end);
}

}  // namespace explain
