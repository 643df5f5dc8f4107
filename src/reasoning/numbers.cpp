// Deterministic Miller-Rabin, Pollard's rho and divisor lists for 64-bit numbers.
#include "numbers.h"

#include <algorithm>
#include <numeric>

namespace {

// A product of two 64-bit values needs up to 128 bits, so mul_mod widens before it multiplies and
// reduces.
__extension__ typedef unsigned __int128 Wide;
using U64 = std::uint64_t;

U64 mul_mod(U64 a, U64 b, U64 m) { return static_cast<U64>(static_cast<Wide>(a) * b % m); }

// Square-and-multiply over the bits of the exponent: for exponent 5 (binary 101) the result
// collects base^1 and base^4.
U64 pow_mod(U64 base, U64 exponent, U64 m) {
  U64 result = 1;
  base %= m;
  while (exponent > 0) {
    if (exponent & 1) result = mul_mod(result, base, m);
    base = mul_mod(base, base, m);
    exponent >>= 1;
  }
  return result;
}

// Whether odd n > 2 passes the strong probable-prime test to base a.
bool strong_probable_prime(U64 n, U64 a) {
  a %= n;
  if (a == 0) return true;
  U64 d = n - 1;
  int s = 0;
  while ((d & 1) == 0) {
    d >>= 1;
    ++s;
  }
  U64 x = pow_mod(a, d, n);
  if (x == 1 || x == n - 1) return true;
  // Squares x up to s - 1 times, looking for -1 mod n. For n = 13, a = 2: d = 3, s = 2, x = 8, and
  // 64 % 13 = 12 = n - 1 passes.
  for (int r = 1; r < s; ++r) {
    x = mul_mod(x, x, n);
    if (x == n - 1) return true;
  }
  return false;
}

// A non-trivial factor of the odd composite n (Brent's variant of Pollard's rho).
U64 rho_factor(U64 n) {
  // x takes one step while y takes two. For a prime n the gcd is only ever 1 or n, so this loop
  // would never return; callers must rule primes out first.
  for (U64 c = 1;; ++c) {
    U64 x = 2;
    U64 y = 2;
    U64 d = 1;
    auto step = [&](U64 v) { return (mul_mod(v, v, n) + c) % n; };
    while (d == 1) {
      x = step(x);
      y = step(step(y));
      d = std::gcd(x > y ? x - y : y - x, n);
    }
    // d == n means x and y met modulo all of n at once, which yields no factor, so the next c
    // tries another sequence.
    if (d != n) return d;
  }
}

// Adds the prime factors of n (no factor below 2^16) to the list, unsorted.
void collect_large_factors(U64 n, std::vector<U64>& out) {
  if (n == 1) return;
  if (is_prime(static_cast<std::int64_t>(n))) {
    out.push_back(n);
    return;
  }
  const U64 d = rho_factor(n);
  collect_large_factors(d, out);
  collect_large_factors(n / d, out);
}

}  // namespace

const std::vector<std::int32_t>& small_primes() {
  static const std::vector<std::int32_t> primes = [] {
    std::vector<std::int32_t> found;
    std::vector<bool> composite(1 << 16, false);
    for (std::int32_t k = 2; k < (1 << 16); ++k) {
      if (composite[static_cast<std::size_t>(k)]) continue;
      found.push_back(k);
      // Smaller multiples of k were already marked by a smaller prime. The counter is 64-bit
      // because k * k overflows 32 bits for the larger k.
      for (std::int64_t m = std::int64_t{k} * k; m < (1 << 16); m += k) {
        composite[static_cast<std::size_t>(m)] = true;
      }
    }
    return found;
  }();
  return primes;
}

bool is_prime(std::int64_t n) {
  if (n < 2) return false;
  for (std::int64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    if (n % p == 0) return n == p;
  }
  // With no prime factor up to 37, a composite is at least 41 * 41 = 1681.
  if (n < 41 * 41) return true;
  // These twelve bases decide every n below 3.3 * 10^24.
  for (U64 a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    if (!strong_probable_prime(static_cast<U64>(n), a)) return false;
  }
  return true;
}

Factorization factorize(std::int64_t n) {
  Factorization f;
  for (std::int32_t p : small_primes()) {
    // Once p * p exceeds what is left of n, the rest is 1 or a prime.
    if (std::int64_t{p} * p > n) break;
    if (n % p != 0) continue;
    int e = 0;
    do {
      n /= p;
      ++e;
    } while (n % p == 0);
    f.add(p, e);
  }
  if (n == 1) return f;
  if (n < (std::int64_t{1} << 32)) {
    // No factor below 2^16 is left, so what remains of a 32-bit number is prime.
    f.add(n, 1);
    return f;
  }
  std::vector<U64> large;
  collect_large_factors(static_cast<U64>(n), large);
  // Sorting puts equal primes side by side for the run count below and keeps the factors
  // ascending, which merge relies on.
  std::sort(large.begin(), large.end());
  for (std::size_t k = 0; k < large.size();) {
    std::size_t same = k;
    while (same < large.size() && large[same] == large[k]) ++same;
    f.add(static_cast<std::int64_t>(large[k]), static_cast<int>(same - k));
    k = same;
  }
  return f;
}

Factorization merge(const Factorization& a, const Factorization& b) {
  Factorization out;
  int i = 0;
  int j = 0;
  while (i < a.count || j < b.count) {
    // The count checks come first so that an exhausted side is never compared.
    if (j == b.count || (i < a.count && a.prime[i] < b.prime[j])) {
      out.add(a.prime[i], a.power[i]);
      ++i;
    } else if (i == a.count || b.prime[j] < a.prime[i]) {
      out.add(b.prime[j], b.power[j]);
      ++j;
    } else {
      out.add(a.prime[i], a.power[i] + b.power[j]);
      ++i;
      ++j;
    }
  }
  return out;
}

void list_divisors(const Factorization& f, std::vector<std::int64_t>& out) {
  out.assign(1, 1);
  for (int k = 0; k < f.count; ++k) {
    // Only the divisors present before this prime are multiplied, so none repeats: for 12, {1}
    // grows to {1, 2, 4}, then 3, 6, 12 follow.
    const std::size_t before = out.size();
    std::int64_t power = 1;
    for (int e = 0; e < f.power[k]; ++e) {
      power *= f.prime[k];
      for (std::size_t d = 0; d < before; ++d) out.push_back(out[d] * power);
    }
  }
}
