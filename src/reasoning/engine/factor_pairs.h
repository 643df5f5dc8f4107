// The walk over the other factor pairs of a product below 2^63 under any statement, from the list
// of its divisors, with the filters each question needs as parameters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "bounds.h"
#include "least_factors.h"
#include "numbers.h"

// Which factor pairs (d, e), lowest <= d < e (d <= e with equal members allowed), of a product a
// walk visits. The defaults are the console's statement's numbers.
struct PairFilter {
  // The smaller member of a pair left out (that of the decomposition whose product it is), or 0.
  std::int64_t except = 0;
  // Only the pairs whose sum is below this.
  std::int64_t below = bounds::kNever;
  // With twos >= 1 and the product 2^twos m for an odd m whose divisors are listed, only the
  // pairs with an odd sum, (2^twos a, m / a) for the divisors a of m (see rules::EvenSplit);
  // with 0, every pair of the product m.
  int twos = 0;
  // The statement's numbers: the least member, and whether the two members may be equal.
  std::int64_t lowest = 2;
  bool equal = false;
};

// Sets the filter to walk only the pairs with an odd sum of the product n = x * y with x + y odd,
// which factorises as f: answers the odd part of n, and leaves in f its odd primes alone, whose
// divisors the walk needs.
inline std::int64_t odd_sums_only(std::int64_t n, Factorization& f, PairFilter& filter) {
  if (f.count == 0 || f.prime[0] != 2) return n;
  filter.twos = f.power[0];
  std::copy(f.prime + 1, f.prime + f.count, f.prime);
  std::copy(f.power + 1, f.power + f.count, f.power);
  --f.count;
  return n >> filter.twos;
}

// Calls visit(d, e) for each factor pair (d, e) of m * 2^filter.twos that the filter lets
// through, in the order of `divisors` (the divisors of m, in any order), until a call answers
// true; answers whether one did. e costs a division that the compiler leaves out when visit
// does not use it: the search for the least sum of another pair runs through millions of them.
template <typename Visit>
inline bool any_factor_pair(const std::vector<std::int64_t>& divisors, std::int64_t m,
                            const PairFilter& filter, const Visit& visit) {
  // The largest square of a smaller member.
  const std::int64_t top = filter.equal ? m : m - 1;
  for (const std::int64_t a : divisors) {
    std::int64_t d = a;
    std::int64_t e = 0;
    if (filter.twos == 0) {
      // d * d <= m, so d is below 2^31.5 (m is below 2^63): a multiplication rules out the
      // larger members without dividing.
      if (a < filter.lowest || a > kRootOfMax || a * a > top) continue;
      e = m / a;
    } else {
      const std::int64_t even = a << filter.twos;
      const std::int64_t odd = m / a;
      d = std::min(even, odd);
      e = std::max(even, odd);
      if (d < filter.lowest) continue;
    }
    if (d == filter.except) continue;
    if (filter.below != bounds::kNever && e >= filter.below - d) continue;
    if (visit(d, e)) return true;
  }
  return false;
}

// The factor pair (d, e), d <= e, of n whose sum is s, for a sum s that some factor pair of n has
// and s * s within 64 bits: the roots of t^2 - s t + n.
inline std::pair<std::int64_t, std::int64_t> pair_with_sum(std::int64_t n, std::int64_t s) {
  const std::int64_t d = (s - square_root(s * s - 4 * n)) / 2;
  return {d, s - d};
}

// For a product x * y past 2^63 that factorises as f: the least of value(d, e), a 128-bit number,
// over its factor pairs (d, e) other than (x, y) that the filter's least member and equal members
// allow, bounds::kPast64Bits for one past every 64-bit number, and bounds::kNever when there is no
// such pair. The map follows a pair's life past its limit through sums far larger than any bound,
// and some of their decompositions have such products; the divisors are walked in 128 bits.
template <typename Value>
std::int64_t least_over_wide_pairs(std::int64_t x, std::int64_t y, const Factorization& f,
                                   const PairFilter& filter, const Value& value) {
  __extension__ typedef unsigned __int128 Wide;
  std::vector<Wide> divisors(1, 1);
  for (int k = 0; k < f.count; ++k) {
    const std::size_t before = divisors.size();
    Wide power = 1;
    for (int e = 0; e < f.power[k]; ++e) {
      power *= static_cast<Wide>(f.prime[k]);
      for (std::size_t d = 0; d < before; ++d) divisors.push_back(divisors[d] * power);
    }
  }
  const Wide n = static_cast<Wide>(x) * static_cast<Wide>(y);
  std::int64_t least = bounds::kNever;
  for (const Wide d : divisors) {
    const Wide e = n / d;
    if (d < static_cast<Wide>(filter.lowest) || d > e || (d == e && !filter.equal) ||
        d == static_cast<Wide>(x)) {
      continue;
    }
    const Wide v = value(d, e);
    least = std::min(least,
                     v < bounds::kPast64Bits ? static_cast<std::int64_t>(v) : bounds::kPast64Bits);
  }
  return least;
}
