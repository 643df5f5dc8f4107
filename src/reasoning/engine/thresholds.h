// The thresholds of the map of every bound under any statement with a bound: from which bound a
// sum meets condition 1, until which bound a decomposition passes condition 2, and the sums whose
// decompositions are still entering, worked out with the puzzle at the map's limit.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "bounds.h"
#include "factor_pairs.h"
#include "least_factors.h"
#include "numbers.h"
#include "rules.h"
#include "statement.h"

// Why the map needs the puzzle at its limit alone. B is the bound (SM or M), L the least number,
// ob(x, y) the least bound at which x * y has another allowed pair (other_pair_bound), fb(x, y)
// the least bound that allows (x, y).
//
// A sum s is settled at B when B allows every decomposition of s: B >= fb(L, s - L), that is
// B > s with a bound on the sum and B >= s - L with a bound on each number. Past that bound the
// decompositions no longer change, and s meets condition 1 exactly when B has reached ob of each
// of them: from
//   R(s) = max over the decompositions of max(fb, ob)
// on, for good. With a bound on the sum every sum below B is settled. With a bound on each number
// the sums from B + L + 1 up to 2B are not (their decompositions enter one by one as B grows):
// call them entering. Let q be the largest prime up to B. Every entering sum s up to q + B fails
// condition 1 at B through (s - q, q), when that is a pair (s != 2q; rules::prime_member_tells):
// another pair of (s - q) q has q times a divisor of s - q as a member, at least 2q > B. So an
// entering sum can meet condition 1 only in (q + B, 2B] or at 2q, and all of its decompositions
// then have both members in (q, B], or one in [2q - B, q], products of at least min(q^2, (2q - B)
// B).
//
// A decomposition (i, j) of a settled sum w passes condition 2 at B >= R(w) when no other allowed
// pair (d, e) of i j has a sum that meets condition 1. With a bound on the sum no sum is ever
// entering; with a bound on each number, such a sum d + e is never entering at B
// when i j <= ((B + L) / 2)^2 < min(q^2, (2q - B) B), which holds for every B >= kThresholdsFrom
// (there is a prime in (5n / 6, n] for every n >= 30, so q >= 5B / 6; and it is checked on every
// bound the map meets). So (i, j) passes from R(w) until
//   until(i, j) = min over the other pairs (d, e) of R(d + e),
// and w is the solution at B exactly for max(R(w), u2) <= B < u1, with u1 >= u2 the two largest
// values of until over the decompositions of w (both at least R(w)): one stretch, always the
// decomposition whose until is u1. The number of decompositions that pass never grows with B,
// so a sum with two of them at the limit has two at every bound where it is settled: only the
// sums with at most one at the limit are worked out further. The entering sums that can meet
// condition 1 are a prime gap's worth at each bound, and are worked out bound by bound; with a
// bound on each number, bounds below kThresholdsFrom are worked out whole, one by one.

// What is known of R(s) for some of the sums the thresholds asked about, in a table of fixed size
// (3 MiB, taken at the first question), where a later sum takes the slot of an earlier one: R(s)
// itself, or a value R(s) reaches that passed the cap of the question.
class RMemo {
 public:
  struct Entry {
    std::int64_t s = -1;
    std::int64_t least = 0;
    bool exact = false;
  };
  Entry& slot(std::int64_t s) {
    if (slots_.empty()) slots_.resize(std::size_t{1} << kBits);
    // Fibonacci hashing: nearby sums, which the walks ask together, fall far apart.
    return slots_[(static_cast<std::uint64_t>(s) * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
  }

 private:
  static constexpr int kBits = 17;
  std::vector<Entry> slots_;
};

// A run of consecutive bounds at which a pair is the solution, as the map finds them.
struct ThresholdRun {
  StatementPair pair;
  std::int64_t from = 0;
  std::int64_t to = 0;
  LifeEnd last;       // known only for a run still open at the map's own limit
  bool open = false;  // still open at the map's own limit
};

// Puzzle answers, at the map's limit, for the statement it holds (the console's engine through
// KnowledgePuzzle, knowledge_puzzle.h; the tests' per-bound walk beside it):
//   Statement statement(), std::int64_t limit();
//   bool prime(n), std::int64_t least_factor(n) (n >= 2), Factorization factor(n) (n >= 1);
//   bool condition1(s) for any sum s up to the limit + L with a bound on each number, or up to
//     the limit with a bound on the sum (false where s has no decomposition at the limit);
//   std::int64_t other_pair_bound(x, y): ob(x, y), kNever when x * y has no other allowed pair
//     and bounds::kPast64Bits when its least bound lies past every 64-bit one.
template <typename Puzzle>
class Thresholds {
 public:
  // The bound from which the thresholds hold with a bound on each number; that map is worked out
  // to at least this, so that the lives it shows past a smaller limit are known.
  static constexpr std::int64_t kThresholdsFrom = 64;
  static constexpr std::int64_t kNever = bounds::kNever;

  // With the puzzle at the map's limit, which one thread asks through these thresholds alone;
  // memo, when given, keeps what they learn of R for the next thresholds of the same statement.
  explicit Thresholds(Puzzle& puzzle, RMemo* memo = nullptr)
      : st_(puzzle.statement()),
        limit_(puzzle.limit()),
        puzzle_(puzzle),
        memo_(memo != nullptr ? memo : &own_memo_) {}
  Thresholds(const Thresholds&) = delete;
  Thresholds& operator=(const Thresholds&) = delete;

  const Statement& statement() const { return st_; }
  std::int64_t limit() const { return limit_; }
  Puzzle& puzzle() { return puzzle_; }

  // The least bound from which the thresholds hold: every bound with a bound on the sum, where no
  // sum is entering.
  static constexpr std::int64_t thresholds_from(const Statement& st) {
    return st.bound == BoundKind::kEach ? kThresholdsFrom : st.smallest_bound();
  }
  std::int64_t thresholds_from() const { return thresholds_from(st_); }

  // The least bound that allows every decomposition of s.
  std::int64_t settled_from(std::int64_t s) const {
    return st_.first_bound(lowest(), s - lowest());
  }
  // The largest member of a decomposition of s, with no bound.
  std::int64_t last_member(std::int64_t s) const { return st_.equal ? s / 2 : (s - 1) / 2; }

  // R(s): the bound from which the settled sum s meets condition 1 for good, kNever when it never
  // does; any value past cap stands for every value past it.
  std::int64_t condition1_from(std::int64_t s, std::int64_t cap = kNever) const {
    // R(s) depends on s and the statement alone, and the walks of the map ask it of the same sums
    // again and again (some seventeen times each under equal numbers at SM = 2 * 10^7), with caps
    // that grow: a sum asked again past the cap of its first walk is walked whole.
    RMemo::Entry& known = memo_->slot(s);
    if (known.s == s) {
      if (!known.exact && known.least <= cap) {
        known.least = walk_condition1_from(s, kNever);
        known.exact = true;
      }
      return known.least;
    }
    const std::int64_t most = walk_condition1_from(s, cap);
    known = {s, most, most == kNever || most <= cap};
    return most;
  }

  // R(s) or, as soon as it is known to pass cap, the value passing it found so far.
  std::int64_t walk_condition1_from(std::int64_t s, std::int64_t cap) const {
    const std::int64_t L = lowest();
    const std::int64_t last = last_member(s);
    if (last - L + 1 < 2) return kNever;  // condition 01 fails for ever
    std::int64_t most = settled_from(s);
    if (most > cap) return most;
    // Raises most to max(fb, ob) of (x, s - x); false when that never comes (or passes cap).
    const auto take = [&](std::int64_t x) {
      const std::int64_t y = s - x;
      // Two primes are the one allowed pair of their product.
      if (puzzle_.prime(x) && puzzle_.prime(y)) {
        most = kNever;
        return false;
      }
      // A factor moved from one member to the other gives another pair in plain view.
      if (plain_other_bound(x, y) <= most) return true;
      most = std::max(most, puzzle_.other_pair_bound(x, y));
      return most != kNever && most <= cap;
    };
    if (s % 2 == 0 || s < 8 * L) {
      // An even sum splits into two primes (Goldbach's conjecture, checked far past any bound
      // here), found among the first decompositions; the walk over all of them stays for the
      // few that would not.
      for (std::int64_t x = L; x <= last; ++x) {
        if (puzzle_.prime(x) && puzzle_.prime(s - x)) return kNever;
      }
      for (std::int64_t x = L; x <= last; ++x) {
        if (!take(x)) return most;
      }
      return most;
    }
    // An odd sum from 8L on: one member of each decomposition (x, y) is even, and moving a
    // factor 2 across gives another pair whose bound rules most of them out. What is left: the
    // largest prime member first, whose bound is usually the largest of all; (s / 3, 2s / 3) and (s
    // / 5, 4s / 5), which no move of a 2 settles; and the even and odd first members the moves do
    // not bound below most.
    for (std::int64_t q = s - L; 2 * q > s; --q) {
      if (puzzle_.prime(q)) {
        if (!take(s - q)) return most;
        break;
      }
    }
    const bool each = st_.bound == BoundKind::kEach;
    const std::int64_t third = s % 3 == 0 ? s / 3 : 0;
    const std::int64_t fifth = s % 5 == 0 && !st_.equal ? s / 5 : 0;
    for (const std::int64_t x : {third, fifth}) {
      if (x >= L && !take(x)) return most;
    }
    // Even x >= 2L: (x / 2, 2y) allows from fb(x / 2, 2y), which falls as x grows.
    for (std::int64_t x = L + (L % 2); x <= last; x += 2) {
      if (x >= 2 * L && st_.first_bound(x / 2, 2 * (s - x)) <= most) break;
      if (!take(x)) return most;
    }
    // Odd x with y = s - x even, other than 2x and 4x: (2x, y / 2) allows from fb(2x, y / 2),
    // (s + 3x) / 2 + 1 with a bound on the sum and 2x with a bound on each number once it
    // passes y / 2 (as it does while fb <= most, most being at least s - L): both grow with x,
    // so the first members whose bound is no larger than most come first, and are skipped.
    __extension__ typedef __int128 Wide;
    for (std::int64_t x = L + 1 - (L % 2); x <= last; x += 2) {
      if (x == third || x == fifth) continue;  // taken above
      // The last x with fb(2x, y / 2) <= most.
      const auto skipped_to =
          static_cast<std::int64_t>(each ? Wide{most} / 2 : (2 * (Wide{most} - 1) - s) / 3);
      if (x <= skipped_to) {
        x = skipped_to - (skipped_to - x) % 2;
        continue;
      }
      if (!take(x)) return most;
    }
    return most;
  }

  // until(i, j) for a decomposition of a sum settled at the limit, exactly when it is at most
  // the limit, and limit + 1 otherwise; floor itself whenever the true value is no larger.
  std::int64_t condition2_until(std::int64_t i, std::int64_t j, std::int64_t floor) {
    const std::int64_t past = limit_ + 1;
    // Every other pair of 2^k p has two even members; an even sum never meets condition 1 once
    // it is settled, and the other pairs' sums here are (see above).
    if (rules::always_passes_condition2(i, j,
                                        [this](std::int64_t n) { return puzzle_.prime(n); })) {
      return past;
    }
    // Only the other pairs whose sums meet condition 1 at the limit, settled there, count:
    // the others' R lies past it. So only odd sums (i + j is odd: i j has one even member).
    const std::int64_t below = limit_ + 1 + (st_.bound == BoundKind::kEach ? lowest() : 0);
    const auto settles = [&](std::int64_t a, std::int64_t b) {
      const std::int64_t d = std::min(a, b);
      const std::int64_t s = a + b;
      return s % 2 == 1 && d != i && d >= lowest() && s < below && puzzle_.condition1(s) &&
             condition1_from(s, floor) <= floor;
    };
    // Moving the factor 2 of the even member across needs no factorisation, and often settles it.
    if ((i + j) % 2 == 1 && (i % 2 == 0 ? settles(i / 2, 2 * j) : settles(2 * i, j / 2))) {
      return floor;
    }
    // Moving one prime factor across finds a pair that settles it most often, before any list
    // of divisors.
    const Factorization fi = factors(i);
    const Factorization fj = factors(j);
    // The smaller sums first: R never falls below the sum, and mostly grows with it.
    // (Left uninitialised: clearing the places every time showed.)
    rules::Move moves[32];
    int count = 0;
    for (int k = 0; k < fi.count; ++k) moves[count++] = {i / fi.prime[k], j * fi.prime[k]};
    for (int k = 0; k < fj.count; ++k) moves[count++] = {i * fj.prime[k], j / fj.prime[k]};
    std::sort(moves, moves + count, [](const rules::Move& x, const rules::Move& y) {
      return x.first + x.second < y.first + y.second;
    });
    for (int k = 0; k < count; ++k) {
      if (settles(moves[k].first, moves[k].second)) return floor;
    }
    sums_.clear();
    std::size_t smallest = 0;
    for_each_odd_other_pair(i, j, merge(fi, fj), below, [&](std::int64_t d, std::int64_t e) {
      const std::int64_t s = d + e;
      if (!puzzle_.condition1(s)) return;
      if (!sums_.empty() && s < sums_[smallest]) smallest = sums_.size();
      sums_.push_back(s);
    });
    // The smallest sum alone usually settles it, before any sorting.
    if (!sums_.empty() && condition1_from(sums_[smallest], floor) <= floor) return floor;
    std::sort(sums_.begin(), sums_.end());
    std::int64_t until = past;
    for (const std::int64_t s : sums_) {
      if (settled_from(s) >= until) break;  // R(s) >= settled_from(s)
      until = std::min(until, condition1_from(s, until - 1));
      if (until <= floor) return floor;
    }
    return until;
  }

  // until(i, j) exactly, however far past the limit; kNever when no other pair's sum ever meets
  // condition 1.
  std::int64_t condition2_until_exact(std::int64_t i, std::int64_t j) {
    sums_.clear();
    for_each_other_pair(i, j, [&](std::int64_t d, std::int64_t e) { sums_.push_back(d + e); });
    std::sort(sums_.begin(), sums_.end());
    std::int64_t until = kNever;
    for (const std::int64_t s : sums_) {
      if (settled_from(s) >= until) break;
      until = std::min(until, condition1_from(s, until == kNever ? kNever : until - 1));
    }
    return until;
  }

  // The run of the settled sum w, which meets condition 1 at the limit with at most one
  // decomposition that passes there, if it has one from thresholds_from() on.
  bool settle(std::int64_t w, ThresholdRun& run) {
    const std::int64_t first = condition1_from(w);
    std::int64_t u1 = first;
    std::int64_t u2 = first;
    std::int64_t best = 0;
    for (std::int64_t i = lowest(), last = last_member(w); i <= last; ++i) {
      const std::int64_t until = condition2_until(i, w - i, u2);
      if (until > u1) {
        u2 = u1;
        u1 = until;
        best = i;
      } else if (until > u2) {
        u2 = until;
      }
    }
    if (u1 <= u2) return false;
    run.pair = {best, w - best};
    run.from = std::max(u2, thresholds_from());
    run.to = std::min(u1 - 1, limit_);
    if (run.from > run.to) return false;
    run.open = u1 > limit_;
    // u1 was cut short at the limit: its exact value, for the one decomposition that passes.
    if (run.open) run.last = LifeEnd::before(condition2_until_exact(best, w - best));
    return true;
  }

  // Whether the entering sum s at the bound b >= kThresholdsFrom, whose largest prime is q, can
  // meet condition 1 there at all; the others are never worked out.
  // A decomposition (x, b) with the bound itself as a member tells P the pair whenever
  // b - x <= 2 sqrt(x): another pair (d, e) of x b within the bound lies strictly between x and
  // b, and with g = gcd(x, d), x = g a and d = g c (c > a coprime), c divides b = c t with
  // t > g, so b - x = c t - g a >= (a + 1)(g + 1) - g a > 2 sqrt(a g) = 2 sqrt(x). Every sum
  // past q + b has such a decomposition, (s - b, b), or (b, b) alone at 2b; and 2q has
  // (2q - b, b). So past a bound with a short enough gap below it none of them is worked out
  // (from 64 to 3 * 10^6, all bounds but 124 to 126).
  bool entering_candidate(std::int64_t s, std::int64_t b, std::int64_t q) const {
    if (s < b + lowest() + 1 || s > st_.largest_sum(b)) return false;
    // Up to q + b but 2q, (s - q, q) fails it.
    if (rules::prime_member_tells(s, q, lowest(), b)) return false;
    return s == 2 * q ? !twice_q_fails(b, q) : !past_q_fail(b, q);
  }
  // Whether 2q fails at the bound b, through (2q - b, b).
  static bool twice_q_fails(std::int64_t b, std::int64_t q) {
    return (b - q) * (b - q) <= 2 * q - b;
  }
  // Whether every entering sum past q + b fails at the bound b: the gap below b is short enough.
  static bool past_q_fail(std::int64_t b, std::int64_t q) {
    const std::int64_t short_of_gap = b - q - 1;  // b - x at most, for x > q
    return short_of_gap < 0 || short_of_gap * short_of_gap <= 4 * (q + 1);
  }

  // Whether the entering sum s is the solution at the bound b >= kThresholdsFrom, whose largest
  // prime is q; on true, its pair into one.
  bool entering_solution(std::int64_t s, std::int64_t b, std::int64_t q, StatementPair& one) {
    return entering_candidate(s, b, q) && entering_pair(s, b, one);
  }

  // The solutions among the entering sums at the bound b >= kThresholdsFrom, whose largest prime
  // is q, into found: from 2q and the sums past q + b, the candidates. The map asks this of every
  // bound, and nearly every one has none: the two tests come first, once a bound.
  void entering_solutions(std::int64_t b, std::int64_t q, std::vector<StatementPair>& found) {
    const std::int64_t entering = b + lowest() + 1;
    StatementPair one;
    if (2 * q >= entering && !twice_q_fails(b, q) && entering_pair(2 * q, b, one)) {
      found.push_back(one);
    }
    if (past_q_fail(b, q)) return;
    for (std::int64_t s = std::max(q + b + 1, entering); s <= st_.largest_sum(b); ++s) {
      if (entering_pair(s, b, one)) found.push_back(one);
    }
  }

  // Whether the entering sum s, a candidate at the bound b, is the solution there; on true, its
  // pair into one.
  bool entering_pair(std::int64_t s, std::int64_t b, StatementPair& one) {
    if (!entering_condition1(s, b)) return false;
    int passing = 0;
    for (std::int64_t x = s - b, last = last_member(s); x <= last && passing < 2; ++x) {
      if (entering_condition2(x, s - x, b)) {
        one = {x, s - x};
        ++passing;
      }
    }
    return passing == 1;
  }

  // Whether every bound b >= kThresholdsFrom with largest prime q keeps entering sums apart from
  // the products of settled sums' decompositions (see above).
  bool thresholds_hold(std::int64_t b, std::int64_t q) const {
    if (st_.bound != BoundKind::kEach) return true;
    const std::int64_t widest = (b + lowest()) / 2 + 1;  // ceil((b + L) / 2), or one more
    return q > widest && (2 * q - b) * b > widest * widest;
  }

 private:
  std::int64_t lowest() const { return st_.lowest; }

  // The least bound allowing a pair of x * y one prime factor away from (x, y), or kNever:
  // never below ob(x, y).
  std::int64_t plain_other_bound(std::int64_t x, std::int64_t y) const {
    std::int64_t best = kNever;
    const auto consider = [&](std::int64_t a, std::int64_t b) {
      const std::int64_t d = std::min(a, b);
      const std::int64_t e = std::max(a, b);
      if (d == x || !st_.allows(d, e, kNever)) return;
      best = std::min(best, st_.first_bound(d, e));
    };
    // Past 2^63 (the sums a life past the limit meets) there is none in plain view.
    if (x > 1) {
      const std::int64_t a = puzzle_.least_factor(x);
      if (y <= INT64_MAX / a) consider(x / a, y * a);
    }
    if (y > 1) {
      const std::int64_t b = puzzle_.least_factor(y);
      if (x <= INT64_MAX / b) consider(x * b, y / b);
    }
    return best;
  }

  // Calls visit(d, e) for every allowed pair (d, e) of x * y other than (x, y), with no bound.
  template <typename Visit>
  void for_each_other_pair(std::int64_t x, std::int64_t y, const Visit& visit) {
    divisors_.clear();
    list_divisors(merge(factors(x), factors(y)), divisors_);
    const std::int64_t n = x * y;
    for (const std::int64_t d : divisors_) {
      if (d == x || d > n / d || !st_.allows(d, n / d, kNever)) continue;
      visit(d, n / d);
    }
  }

  // Calls visit(d, e) for every allowed pair (d, e) of x * y other than (x, y) with an odd sum
  // below `below`, for an odd x + y whose product factorises as f: all of the factor 2 in one
  // member (rules::EvenSplit).
  template <typename Visit>
  void for_each_odd_other_pair(std::int64_t x, std::int64_t y, Factorization f, std::int64_t below,
                               const Visit& visit) {
    PairFilter filter;
    filter.except = x;
    filter.below = below;
    filter.lowest = lowest();
    filter.equal = st_.equal;
    const std::int64_t odd = odd_sums_only(x * y, f, filter);
    list_divisors(f, divisors_);
    any_factor_pair(divisors_, odd, filter, [&](std::int64_t d, std::int64_t e) {
      visit(d, e);
      return false;
    });
  }

  Factorization factors(std::int64_t n) const { return puzzle_.factor(n); }

  // Calls visit(d, e) for every pair (d, e) of x * y other than (x, y) that the bound b on each
  // number allows, until a call answers true; answers whether one did. The products here are of
  // two numbers close to b, whose other pairs lie in a short range of members.
  template <typename Visit>
  bool any_other_pair_within(std::int64_t x, std::int64_t y, std::int64_t b, const Visit& visit) {
    const std::int64_t n = x * y;
    const std::int64_t lo = std::max<std::int64_t>(lowest(), (n + b - 1) / b);
    const std::int64_t hi = square_root(n);
    const auto tries = [&](std::int64_t d) {
      if (d == x || n % d != 0 || !st_.allows(d, n / d, b)) return false;
      return visit(d, n / d);
    };
    if (hi - lo <= 64) {
      for (std::int64_t d = lo; d <= hi; ++d) {
        if (tries(d)) return true;
      }
      return false;
    }
    bool found = false;
    for_each_other_pair(x, y, [&](std::int64_t d, std::int64_t) {
      if (!found && d >= lo) found = tries(d);
    });
    return found;
  }

 public:
  // Condition 1 at the bound b of the entering sum s: at least two decompositions, each with
  // another allowed pair of its product.
  bool entering_condition1(std::int64_t s, std::int64_t b) {
    const std::int64_t first = s - b;
    const std::int64_t last = last_member(s);
    if (last - first + 1 < 2) return false;
    // No decomposition of these sums has two prime members but (q, q), whose product has no
    // other pair anyway: no walk for two primes first.
    for (std::int64_t x = first; x <= last; ++x) {
      if (!any_other_pair_within(x, s - x, b, [](std::int64_t, std::int64_t) { return true; })) {
        return false;
      }
    }
    return true;
  }

  // Condition 2 at the bound b of a decomposition (x, y) of an entering sum that meets condition
  // 1: no other allowed pair of x * y has a sum meeting condition 1 at b.
  bool entering_condition2(std::int64_t x, std::int64_t y, std::int64_t b) {
    return !any_other_pair_within(x, y, b, [&](std::int64_t d, std::int64_t e) {
      const std::int64_t s = d + e;
      return settled_from(s) <= b ? condition1_from(s, b) <= b : entering_condition1(s, b);
    });
  }

 private:
  Statement st_;
  std::int64_t limit_;
  Puzzle& puzzle_;
  RMemo own_memo_;
  RMemo* memo_;
  std::vector<std::int64_t> divisors_;
  std::vector<std::int64_t> sums_;
};
