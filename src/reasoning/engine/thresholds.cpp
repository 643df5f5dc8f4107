// The thresholds of the map of every bound, worked out with the tables of the limit.
#include "thresholds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "factor_pairs.h"
#include "least_factors.h"
#include "numbers.h"
#include "rules.h"

// Why one interval per sum. Write C1_B(s) for condition 1 of the sum s at the
// bound B. A decomposition (i, j) is forced at B when i * j has no other
// factor pair with a sum below B, that is when B <= m(i, j), the smallest sum
// of another factor pair (infinite when there is none, or when i and j are
// both prime). So C1_B(s) holds exactly from the bound
//   first1(s) = 1 + max(s, largest m(i, j) over the decompositions of s)
// on, and at no bound before.
//
// A decomposition (i, j) of a sum w that meets C1_B passes condition 2 at B
// when no other factor pair (d, e) of i * j has C1_B(d + e): exactly below
//   until(i, j) = smallest first1(d + e) over those pairs.
// w itself meets C1_B, so (i, j) is then the one pair of its product that does.
//
// w is a solution at B when C1_B(w) holds and exactly one decomposition passes.
// With u1 >= u2 the two largest values of until over the decompositions of w,
// that is max(first1(w), u2) <= B < u1: one stretch of consecutive bounds,
// always with the same pair, the decomposition whose until is u1.
//
// The number of decompositions that pass never grows with B, so a sum with two
// of them at the limit L has two at every bound up to L: only the sums with at
// most one at L (the few hundred that condition 3 walks to the end) need the
// thresholds above, and those are worked out only up to L + 1.

namespace thresholds {

// The largest m(i, j) is reached among a handful of decompositions: every
// other one has a pair with a smaller sum in plain view, so only those whose
// plain bound can beat the largest found so far are worked out.
std::int64_t condition1_from(const Knowledge& k, std::int64_t s, Knowledge::Scratch& scratch) {
  const auto prime = [&k](std::int64_t n) { return k.prime(n); };
  if (s < bounds::kSmallestSum || rules::even_sum_fails(s) || rules::two_and_a_prime(s, prime))
    return bounds::kNever;
  // m of the decomposition with first member i. Only (2, s - 2), left out
  // above, could have two prime members, so m alone tells until when each is
  // forced.
  std::int64_t most = 0;
  auto work_out = [&](std::int64_t i) {
    most = std::max(most, k.least_other_pair_sum(i, s - i, 0, scratch));
    return false;
  };
  // With q the largest prime up to s - 4 past s / 2, and i = s - q, the pair
  // (i / 2, 2q) has the smallest other sum of i * q: m = rules::halve_first_sum(i, q).
  std::int64_t first = 0;
  for (std::int64_t q = s - 4; q > s - q; q -= 2) {
    if (k.prime(q)) {
      first = s - q;
      work_out(first);
      break;
    }
  }
  // (s/3, 2s/3) and (s/5, 4s/5) have no plain bound: with s/3 prime, m is (s/3)^2 + 2.
  rules::any_unhalvable(s, work_out);
  // Even i: (i / 2, 2j) bounds m by rules::halve_first_sum, which falls as i
  // grows. With j composite, its least factor a in [3, sqrt j] gives
  // (i a, j / a), so m is at most max(3i + j / 3, (i + 1) sqrt j).
  for (std::int64_t i = 2; i < s - i && most != bounds::kNever; i += 2) {
    const std::int64_t j = s - i;
    if (rules::can_halve_first(i) && rules::halve_first_sum(i, j) <= most) break;
    if (i == first) continue;
    if (!k.prime(j) && std::max(3 * i + j / 3, (i + 1) * square_root(j)) <= most) continue;
    work_out(i);
  }
  // Odd i with j other than 2i and 4i: (2i, j / 2) bounds m by
  // rules::halve_second_sum, (s + 3i) / 2, which passes most from i = (2 most - s) / 3 on.
  // (In 128 bits: past a limit, most may lie far beyond any bound.)
  __extension__ typedef __int128 Wide;
  const Wide from = most == bounds::kNever ? s : (2 * static_cast<Wide>(most) - s) / 3;
  std::int64_t i =
      std::max<std::int64_t>(3, static_cast<std::int64_t>(std::min<Wide>(from, s))) | 1;
  for (; i < s - i && most != bounds::kNever; i += 2) {
    const std::int64_t j = s - i;
    if (rules::can_halve_second(i, j) && rules::halve_second_sum(i, j) > most) work_out(i);
  }
  if (most == bounds::kNever) return bounds::kNever;
  // Past every 64-bit bound, the threshold is told as such.
  return most >= bounds::kPast64Bits ? bounds::kPast64Bits : 1 + std::max(s, most);
}

namespace {

// condition2_until for the decomposition (i, j) whose product factorises as f.
std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              const Factorization& f, std::int64_t floor, Scratch& scratch) {
  const std::int64_t past = k.bound() + std::int64_t{1};
  if (rules::always_passes_condition2(i, j, [&k](std::int64_t n) { return k.prime(n); })) {
    return past;
  }
  std::vector<std::int64_t>& divisors = scratch.divisors;
  list_divisors(f, divisors);
  const std::int64_t n = i * j;
  // The sums that meet condition 1 at the limit, smallest first: their
  // thresholds grow roughly as twice the sum, and never fall below it.
  std::vector<std::int64_t>& sums = scratch.sums;
  sums.clear();
  std::size_t smallest = 0;
  PairFilter below_the_limit;
  below_the_limit.except = i;
  below_the_limit.below = k.bound();
  any_factor_pair(divisors, n, below_the_limit, [&](std::int64_t d, std::int64_t e) {
    const std::int64_t s = d + e;
    if (!rules::even_sum_fails(s) && k.condition1(s, scratch)) {
      if (!sums.empty() && s < sums[smallest]) smallest = sums.size();
      sums.push_back(s);
    }
    return false;
  });
  // The smallest sum alone usually settles it, before any sorting.
  if (!sums.empty() && sums[smallest] + 1 < past &&
      condition1_from(k, sums[smallest], scratch) <= floor) {
    return floor;
  }
  std::sort(sums.begin(), sums.end());
  std::int64_t until = past;
  for (std::int64_t s : sums) {
    if (s + 1 >= until) break;  // first1(s) > s
    until = std::min(until, condition1_from(k, s, scratch));
    if (until <= floor) return floor;
  }
  return until;
}

}  // namespace

std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              std::int64_t floor, Scratch& scratch) {
  return condition2_until(k, i, j, merge(k.factor(i), k.factor(j)), floor, scratch);
}

std::int64_t condition2_until_exact(const Knowledge& k, std::int64_t i, std::int64_t j,
                                    Scratch& scratch) {
  if (rules::always_passes_condition2(i, j, [&k](std::int64_t n) { return k.prime(n); })) {
    return bounds::kNever;
  }
  std::vector<std::int64_t>& divisors = scratch.divisors;
  list_divisors(merge(k.factor(i), k.factor(j)), divisors);
  const std::int64_t n = i * j;
  // Every other pair whose sum meets condition 1 at some bound: an odd sum
  // that is not 2 plus a prime (see condition1_from).
  std::vector<std::int64_t>& sums = scratch.sums;
  sums.clear();
  const auto prime = [&k](std::int64_t m) { return k.prime(m); };
  PairFilter others;
  others.except = i;
  any_factor_pair(divisors, n, others, [&](std::int64_t d, std::int64_t e) {
    const std::int64_t s = d + e;
    if (!rules::even_sum_fails(s) && !rules::two_and_a_prime(s, prime)) sums.push_back(s);
    return false;
  });
  std::sort(sums.begin(), sums.end());
  std::int64_t until = bounds::kNever;
  for (std::int64_t s : sums) {
    if (s + 1 >= until) break;  // first1(s) > s
    until = std::min(until, condition1_from(k, s, scratch));
  }
  return until;
}

bool settle(const Knowledge& k, std::int64_t w, MapPair& pair, Scratch& scratch) {
  if (w >= k.bound() || !k.condition1(w, scratch)) return false;
  int x = 0;
  int y = 0;
  if (k.passing_decompositions(w, x, y, scratch) >= 2) return false;
  // u1 and u2 start at first1(w): values below it change nothing.
  const std::int64_t first = condition1_from(k, w, scratch);
  std::int64_t u1 = first;
  std::int64_t u2 = first;
  std::int64_t best = 0;
  // The members of w's decompositions, factorised by lookup.
  const LeastFactors factors(0, w, square_root(w - 1), LeastFactors::kAll);
  for (std::int64_t i = 2; i < w - i; ++i) {
    // Only a value past u2 can change the two largest.
    const Factorization f = merge(factors.factor(i), factors.factor(w - i));
    const std::int64_t until = condition2_until(k, i, w - i, f, u2, scratch);
    if (until > u1) {
      u2 = u1;
      u1 = until;
      best = i;
    } else if (until > u2) {
      u2 = until;
    }
  }
  if (u1 <= u2) return false;
  pair.x = static_cast<int>(best);
  pair.y = static_cast<int>(w - best);
  pair.w = static_cast<int>(w);
  pair.v = best * (w - best);
  pair.from = static_cast<int>(u2);
  pair.lasting = u1 > k.bound();
  pair.to = static_cast<int>(std::min<std::int64_t>(u1 - 1, k.bound()));
  // Past the limit, u1 was cut short at L + 1: its exact value is worked out
  // for the one decomposition that still passes.
  const std::int64_t end = pair.lasting ? condition2_until_exact(k, best, w - best, scratch) : u1;
  pair.last = LifeEnd::before(end);
  return true;
}

}  // namespace thresholds
