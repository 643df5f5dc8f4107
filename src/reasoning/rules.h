// The facts about decompositions and factor pairs that the reasoning rests on, one named function
// each, for every part that reasons with them (the scan, the map, an explanation of a verdict).
#pragma once

#include <cstdint>

// A decomposition of a sum s is a pair (i, s - i) with 2 <= i < s - i; the
// other factor pairs of its product i * j are the pairs (d, i * j / d) with
// 2 <= d < i * j / d and d != i. Where a fact needs primality it takes it as
// `prime`, any callable answering whether a number is prime.
namespace rules {

// Every even sum from 6 on fails condition 1 at every bound: 6 has only
// (2, 4), whose product has no other pair, and every even number from 8 to
// 4 * 10^18 is the sum of two distinct primes (checked by computer, and again
// by the tests for every even number the scan can meet), a decomposition that
// tells P the pair. So only odd sums are ever walked. Under the other
// statements the same holds wherever the bound allows every decomposition of
// the sum: the two primes are from 3 on, and 6 has (2, 4) alone, (3, 3), or
// no decomposition at all.
constexpr bool even_sum_fails(std::int64_t s) { return s >= 6 && s % 2 == 0; }

// An odd sum s with s - 2 prime fails condition 1 at every bound: (2, s - 2)
// is two primes. (When s - 2 = a * b is composite, a its least factor,
// (2a, b) is another pair of 2(s - 2) with a smaller sum.)
template <typename Prime>
bool two_and_a_prime(std::int64_t s, const Prime& prime) {
  return prime(s - 2);
}

// The least power of 2 a statement allows as a member: 2, or 4 when the numbers start at 3. With
// e that power and p an odd prime, the product e p has no other allowed pair than (e, p): the
// others, (1, e p) and (2, 2p) for e = 4, have a member below the least. So an odd sum s with
// s - e prime fails condition 1 wherever (e, s - e) is allowed; two_and_a_prime is the case e = 2.
// When s - e = a b is composite, 3 <= a <= b, (e a, b) is another pair of its product, and one
// the bound allows wherever it allows (e, s - e): its sum e a + b is at most e + a b = s when
// b >= e (all but 9 = 3 * 3 for e = 4), and with a bound M >= s - e on each number
// e a <= e sqrt(M) <= M, for e = 2 always and for e = 4 from M = 16 on. So there (e, s - e)
// tells P the pair exactly when s - e is prime.
constexpr std::int64_t least_allowed_power(std::int64_t lowest) { return lowest <= 2 ? 2 : 4; }

// The smallest prime p with 2p >= bound.
template <typename Prime>
std::int64_t prime_past_half(std::int64_t bound, const Prime& prime) {
  std::int64_t p = bound > 4 ? (bound + 1) / 2 : 2;
  while (!prime(p)) ++p;
  return p;
}

// With p = prime_past_half(B), every sum from p + L on (L the least number) fails condition 1 at
// B: for k = s - p the product k * p has no factor pair but (k, p) below B, since any other is
// (e, (k / e) p) with sum past 2p >= B.
constexpr std::int64_t last_useful_sum(std::int64_t prime_past_half, std::int64_t lowest = 2) {
  return prime_past_half + lowest - 1;
}

// With a bound M on each number, every prime r in (M / 2, M] does for the sums s from r + L to
// r + M what the prime past half does below B: (s - r, r) is allowed and has no other allowed
// pair, since any other has r times a divisor of s - r as a member, at least 2r > M; but at
// s = 2r, where it is (r, r). So it tells P the pair, and s fails condition 1 at M.
constexpr bool prime_member_tells(std::int64_t s, std::int64_t r, std::int64_t lowest,
                                  std::int64_t m) {
  return s >= r + lowest && s - r <= m && s != 2 * r;
}

// An odd sum s with s - e prime, e = least_allowed_power(lowest), fails condition 1 wherever
// (e, s - e) is allowed: two_and_a_prime under any statement.
template <typename Prime>
bool least_power_and_a_prime(std::int64_t s, std::int64_t lowest, const Prime& prime) {
  const std::int64_t e = least_allowed_power(lowest);
  return s - e >= lowest && prime(s - e);
}

// Whether the odd sum s has a decomposition that tells P the pair at every bound, so that s never
// meets condition 1 once settled, nor without a bound: (e, s - e) with e = least_allowed_power
// (lowest) and s - e prime, or, from 3, (p, 2p) with p prime, whose product 2p^2 has no other
// pair from 3. No other decomposition of an odd sum has a product with a single pair at every
// bound: from 2 that is (2, prime), from 3 two primes make an even sum, and a product with a
// single pair from 3 and one even member is 4p or 2p^2. (None of these products is a square, so
// equal numbers change nothing.)
template <typename Prime>
bool forced_at_every_bound(std::int64_t s, std::int64_t lowest, const Prime& prime) {
  return least_power_and_a_prime(s, lowest, prime) || (lowest > 2 && s % 3 == 0 && prime(s / 3));
}

// For an odd sum s with forced_at_every_bound, the first member of that decomposition.
template <typename Prime>
std::int64_t forced_for_ever(std::int64_t s, std::int64_t lowest, const Prime& prime) {
  return least_power_and_a_prime(s, lowest, prime) ? least_allowed_power(lowest) : s / 3;
}

// Another factor pair of a product i * j, found by moving factors from one member to the other,
// its members in either order; the statement's bound decides whether it is allowed (by its sum or
// its larger member). No initialisers: the walks keep arrays of them that they fill themselves.
struct Move {
  std::int64_t first;
  std::int64_t second;
};

// Moving a factor 2 from the first member to the second: for even i >= 4,
// (i / 2, 2j) is another factor pair of i * j, with the sum 2s - 3i/2 for the sum s = i + j.
constexpr bool can_halve_first(std::int64_t i) { return i >= 4 && i % 2 == 0; }
constexpr Move halve_first(std::int64_t i, std::int64_t j) { return {i / 2, 2 * j}; }

// Moving a factor 2 from the second member to the first: for even j, (2i, j / 2)
// is another factor pair of i * j unless j = 2i (the same pair) or j = 4i (two
// equal members); its sum is (s + 3i) / 2 for the sum s = i + j.
constexpr bool can_halve_second(std::int64_t i, std::int64_t j) {
  return j % 2 == 0 && j != 2 * i && j != 4 * i;
}
constexpr Move halve_second(std::int64_t i, std::int64_t j) { return {2 * i, j / 2}; }
// The largest sum of halve_second over the decompositions of the odd sum s with an odd first
// member: (5s - 3) / 4, from the largest i, (s - 1) / 2, whose 2i = s - 1 is also the largest
// first member.
constexpr std::int64_t largest_halve_second_sum(std::int64_t s) { return (5 * s - 3) / 4; }

// The decompositions of an odd sum s that no move of a factor 2 turns into
// another pair: (s/3, 2s/3) and (s/5, 4s/5), when they exist. Calls
// visit(i) with the first member of each, and answers true as soon as one
// call does.
template <typename Visit>
bool any_unhalvable(std::int64_t s, const Visit& visit) {
  return (s % 3 == 0 && visit(s / 3)) || (s % 5 == 0 && visit(s / 5));
}
// For such a decomposition (i, j = f i), f = 2 or 4, with i prime: the other pair of least sum
// and of least larger member, (f, i^2) (for f = 4, (2, 2i^2) has a larger sum and member).
constexpr Move unhalvable_prime_other(std::int64_t i, std::int64_t j) { return {j / i, i * i}; }
// Otherwise, with q the least factor of the odd i and f dividing j: trading q
// for f gives the other pair (f i / q, (j / f) q).
constexpr Move trade(std::int64_t i, std::int64_t j, std::int64_t q, std::int64_t f) {
  return {f * i / q, j / f * q};
}

// The members of a decomposition (i, j) of an odd sum, one even and one odd,
// the even one written 2^twos k with k odd. The factor pairs of its product
// 2^twos k odd with an odd sum are (2^twos a, k odd / a) for the divisors a of
// k odd: all of 2^twos sits in one member. Every other pair has two even
// members, so an even sum.
struct EvenSplit {
  std::int64_t even = 0;
  std::int64_t odd = 0;
  int twos = 0;
  std::int64_t k = 0;  // even >> twos
  std::int64_t power() const { return std::int64_t{1} << twos; }
};
inline EvenSplit split_even(std::int64_t i, std::int64_t j) {
  EvenSplit s;
  s.even = i % 2 == 0 ? i : j;
  s.odd = i % 2 == 0 ? j : i;
  s.twos = __builtin_ctzll(static_cast<unsigned long long>(s.even));
  s.k = s.even >> s.twos;
  return s;
}

// A decomposition of a sum that meets condition 1 (so odd: one member even,
// the other odd) passes condition 2 at every bound when its even member is
// 2^k, k >= 2, and its odd member q is prime: every other factor pair of
// 2^k q has two even members, hence an even sum, which fails condition 1.
// The same holds under every statement wherever the even sums of those pairs
// have all their decompositions allowed: each splits into two primes.
template <typename Prime>
bool always_passes_condition2(std::int64_t i, std::int64_t j, const Prime& prime) {
  const EvenSplit s = split_even(i, j);
  return s.k == 1 && s.twos >= 2 && prime(s.odd);
}

// A decomposition of an odd sum whose even member is 2^t p and whose odd member is q, with t >= 1
// and p, q odd primes, passes condition 2 exactly when neither (2^t, p q) nor, for p != q,
// (2^t q, p) is an allowed pair whose sum meets condition 1, as told by meets(a, b) for the
// members a and b of a pair in either order. Proof: a factor pair of 2^t p q with an odd sum has
// all of 2^t in one member, the other member being a divisor of p q; the divisors are 1, p, q and
// p q (1, p and p^2 when p = q), giving (2^t p q, 1), which has a member below 2, the
// decomposition itself, (2^t, p q) and (2^t q, p). Every other pair has two even members, so an
// even sum, which fails condition 1 under the console's statement, and under the others wherever
// it is not still entering (see always_passes_condition2). Deciding it takes two lookups and no
// factorisation; it settles most of the decompositions that pass and are not of a power of 2 and
// a prime.
template <typename Meets>
bool two_odd_primes_pass_condition2(std::int64_t power, std::int64_t p, std::int64_t q,
                                    const Meets& meets) {
  return !meets(power, p * q) && (p == q || !meets(power * q, p));
}

}  // namespace rules
