// The puzzle without a bound: condition 1 by the few decompositions that can be forced, conditions
// 2 and 3 by the factor pairs with an odd sum (the sums in order, on threads: unbounded_sums.cpp).
#include "stable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "numbers.h"
#include "rules.h"
#include "unbounded_walk.h"
#include "workers.h"

// Without a bound every decomposition is allowed, so a sum meets condition 1 exactly when it has
// no decomposition that tells P the pair at every bound. Every even sum has one
// (rules::even_sum_fails); an odd one has one of a handful of forms
// (rules::forced_at_every_bound). A decomposition (i, j), lowest <= i < j, is forced when i * j
// has no other factor pair: a composite i with a divisor b, lowest <= b <= i / 2, gives the pair
// (b, (i / b) j), another one (with lowest 2 every composite i has one, with lowest 3 every one
// but 4), and likewise a composite j; the cases left are those forms. The tests check this
// against the definition by trial division.
bool unbounded_condition1(std::int64_t s, const Numbers& numbers) {
  assert(numbers.lowest == 2 || numbers.lowest == 3);
  if (s % 2 == 0) return false;  // rules::even_sum_fails; 2 and 4 have one decomposition at most
  // An odd sum below 2L + 1 has no decomposition at all.
  return s >= 2 * numbers.lowest + 1 &&
         !rules::forced_at_every_bound(s, numbers.lowest,
                                       [](std::int64_t n) { return is_prime(n); });
}

namespace {

// Whether (a, b), a factor pair of a product, is one the puzzle allows.
bool allowed(std::int64_t a, std::int64_t b, const Numbers& numbers) {
  return std::min(a, b) >= numbers.lowest && (a != b || numbers.equal);
}

}  // namespace

bool unbounded_condition2(std::int64_t i, std::int64_t j, const Numbers& numbers) {
  UnboundedScratch scratch;
  return unbounded_condition2(i, j, numbers, scratch);
}

bool unbounded_condition2(std::int64_t i, std::int64_t j, const Numbers& numbers,
                          UnboundedScratch& scratch) {
  // A pair with an even sum fails condition 1, so only the pairs with an odd
  // sum matter: with i * j = 2^t m, m odd, they are (2^t a, m / a) for the
  // divisors a of m. (i, j) itself is one of them, and meets condition 1.
  // (2^k, p) always passes, under either lowest number.
  if (rules::always_passes_condition2(i, j, is_prime)) return true;
  const rules::EvenSplit split = rules::split_even(i, j);
  const std::int64_t odd = split.odd;
  const std::int64_t even = split.even;
  const int t = split.twos;
  const std::int64_t k = split.k;  // the odd part of the even member
  const std::int64_t m = k * odd;  // i * j = 2^t m
  // The whole power of 2 on the other side first: the likeliest other pair.
  if (k != odd && allowed(k, odd << t, numbers) && unbounded_condition1(k + (odd << t), numbers)) {
    return false;
  }
  std::vector<std::int64_t>& divisors = scratch.divisors;
  list_divisors(merge(factorize(odd), factorize(k)), divisors);
  for (std::int64_t a : divisors) {
    const std::int64_t e = a << t;
    const std::int64_t o = m / a;
    if (e == even || !allowed(e, o, numbers)) continue;
    if (unbounded_condition1(e + o, numbers)) return false;
  }
  return true;
}

int unbounded_passing(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                      std::int64_t& y) {
  UnboundedScratch scratch;
  return unbounded_passing(w, numbers, most, x, y, scratch);
}

int unbounded_passing(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                      std::int64_t& y, UnboundedScratch& scratch) {
  assert(unbounded_condition1(w, numbers));
  int passing = 0;
  auto passes = [&](std::int64_t i, std::int64_t j) {
    x = std::min(i, j);
    y = std::max(i, j);
    return ++passing >= most;
  };
  // The decompositions (2^t, p), which always pass, first: two of them settle
  // most sums at once. The rest of (2^t, o) with o composite after them.
  for (std::int64_t power = 4; power < w; power *= 2) {
    if (is_prime(w - power) && passes(power, w - power)) return passing;
  }
  for (std::int64_t power = 2; power <= w - numbers.lowest; power *= 2) {
    const std::int64_t o = w - power;
    if (power < numbers.lowest || (power >= 4 && is_prime(o)) || o == power) continue;
    if (unbounded_condition2(power, o, numbers, scratch) && passes(power, o)) return passing;
  }
  // Every other decomposition: its even member is 2^t k with k > 1 odd.
  // With exactly one, x and y hold it, whichever walk found it.
  return passing + passing_with_odd_part(w, numbers, most - passing, x, y, scratch);
}
