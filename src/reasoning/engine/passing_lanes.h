// Condition 3's count to two for 64 odd sums at once, from a bit table of primes, under any
// statement: the decompositions of a power of 2 and a prime, and of 2^t p and q with 2^t p small.
#pragma once

#include <cstdint>
#include <vector>

#include "rules.h"

// The even first members i below 2^16 of the decompositions (2^t p, q) with
// odd primes p and q and t >= 1, ascending: the numbers 2^t p. With the odd
// primes of small_primes(), the first members (q, 2^t p) of the others, about
// one number in four near 2^10, so the walks over such decompositions skip the
// rest without looking.
struct SmallEvenMember {
  std::uint16_t value;
  std::uint8_t twos;  // t
};
const std::vector<SmallEvenMember>& small_even_members();

// Of the odd sums w = w0 + 2b, b < 64, among the bits of meets1 (sums that meet condition 1),
// some of those with two decompositions that pass condition 2, so that condition 3 fails, as
// the bits b. prime_lanes(n) answers the primality of the 64 odd numbers from the odd n on, the
// one of n lowest; meets(a, b) whether the pair of members a and b, in either order, is allowed
// and has a sum meeting condition 1 (answering true where that is unknown only finds fewer).
//
// Counting to two in every lane at once: a lane enters `twice` when it finds a passing
// decomposition while `once` already holds it. The decompositions counted are all distinct,
// and each is counted only where it is one of every lane's sum (w - 2^k >= 3; 2^t p below
// w / 2). The caller vouches that the statement allows every one of them at its bound, and
// that the pairs of two even members of their products have sums that fail condition 1
// (rules::always_passes_condition2): under the console's statement always.
// Always inlined, so that the two callables' captures stay in registers: out of line, the walk
// took 5 % more instructions in the console's scan.
template <typename PrimeLanes, typename Meets>
[[gnu::always_inline]] inline std::uint64_t two_passing_lanes(std::int64_t w0, std::uint64_t meets1,
                                                              const PrimeLanes& prime_lanes,
                                                              const Meets& meets) {
  if (meets1 == 0) return 0;
  std::uint64_t once = 0;
  std::uint64_t twice = 0;
  // (2^k, w - 2^k) with w - 2^k prime: rules::always_passes_condition2.
  for (std::int64_t power = 4; power + 3 <= w0; power *= 2) {
    const std::uint64_t prime = prime_lanes(w0 - power);
    twice |= once & prime;
    once |= prime;
  }
  std::uint64_t open = meets1 & ~twice;
  // (2^t p, q) with q = w - 2^t p prime: rules::two_odd_primes_pass_condition2, two lookups
  // each, for the few lanes where q is prime.
  for (const SmallEvenMember& even : small_even_members()) {
    const std::int64_t i = even.value;
    if (open == 0 || 2 * i >= w0) break;
    const std::int64_t power = std::int64_t{1} << even.twos;
    const std::int64_t p = i >> even.twos;
    for (std::uint64_t prime = open & prime_lanes(w0 - i); prime != 0; prime &= prime - 1) {
      const int b = __builtin_ctzll(prime);
      const std::int64_t q = w0 + 2 * b - i;
      if (!rules::two_odd_primes_pass_condition2(power, p, q, meets)) continue;
      const std::uint64_t lane = std::uint64_t{1} << b;
      if (once & lane) {
        twice |= lane;
        open &= ~lane;
      }
      once |= lane;
    }
  }
  return meets1 & twice;
}
