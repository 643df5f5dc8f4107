// Deterministic Miller-Rabin, Pollard's rho and divisor lists for 64-bit numbers.
#include "numbers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace {

__extension__ typedef unsigned __int128 Wide;
using U64 = std::uint64_t;

// Multiplication modulo an odd n < 2^63 in Montgomery form (x stands for
// x * 2^64 mod n): no division in the loop of Pollard's rho.
class Montgomery {
 public:
  explicit Montgomery(U64 n) : n_(n), minus_inverse_(0) {
    U64 inverse = n;  // correct to 3 bits; each step doubles them
    for (int k = 0; k < 5; ++k) inverse *= 2 - n * inverse;
    minus_inverse_ = 0 - inverse;
  }
  U64 mul(U64 a, U64 b) const {
    const Wide t = static_cast<Wide>(a) * b;
    const U64 m = static_cast<U64>(t) * minus_inverse_;
    // t + m n < 2^128 because n < 2^63.
    const U64 r = static_cast<U64>((t + static_cast<Wide>(m) * n_) >> 64);
    return r >= n_ ? r - n_ : r;
  }

 private:
  U64 n_;
  U64 minus_inverse_;  // -1 / n mod 2^64
};

// Splits n - 1 = d * 2^s with d odd.
int split_off_twos(U64 n, U64& d) {
  d = n - 1;
  const int s = __builtin_ctzll(d);
  d >>= s;
  return s;
}

// The strong probable-prime test for an odd n < 2^63, in Montgomery form:
// one 128-bit remainder per number, none per step.
class StrongTest {
 public:
  explicit StrongTest(U64 n)
      : n_(n),
        mont_(n),
        one_((0 - n) % n),
        square_of_one_(static_cast<U64>(static_cast<Wide>(one_) * one_ % n)) {}

  bool passes(U64 a) const {
    a %= n_;
    if (a == 0) return true;
    U64 d = 0;
    const int s = split_off_twos(n_, d);
    const U64 minus_one = n_ - one_;
    U64 b = mont_.mul(a, square_of_one_);  // a in Montgomery form
    U64 x = one_;
    for (; d > 0; d >>= 1, b = mont_.mul(b, b)) {
      if (d & 1) x = mont_.mul(x, b);
    }
    if (x == one_ || x == minus_one) return true;
    for (int r = 1; r < s; ++r) {
      x = mont_.mul(x, x);
      if (x == minus_one) return true;
    }
    return false;
  }

 private:
  U64 n_;
  Montgomery mont_;
  U64 one_;            // 2^64 mod n: 1 in Montgomery form
  U64 square_of_one_;  // 2^128 mod n, which brings a number into the form
};

// A non-trivial factor of the odd composite n < 2^63: Brent's variant of
// Pollard's rho, taking one gcd per 128 steps.
U64 rho_factor(U64 n) {
  const Montgomery mont(n);
  for (U64 c = 1;; ++c) {
    auto step = [&](U64 v) {
      const U64 sq = mont.mul(v, v) + c;
      return sq >= n ? sq - n : sq;
    };
    U64 x = 0;
    U64 y = 2;
    U64 saved = 0;
    U64 product = 1;
    U64 g = 1;
    for (U64 r = 1; g == 1; r *= 2) {
      x = y;
      for (U64 k = 0; k < r; ++k) y = step(y);
      for (U64 k = 0; k < r && g == 1; k += 128) {
        saved = y;
        for (U64 s = 0; s < 128 && s < r - k; ++s) {
          y = step(y);
          product = mont.mul(product, x > y ? x - y : y - x);
        }
        g = std::gcd(product, n);
      }
    }
    if (g == n) {
      // The batch overshot: retrace it one step at a time.
      do {
        saved = step(saved);
        g = std::gcd(x > saved ? x - saved : saved - x, n);
      } while (g == 1);
    }
    if (g != n) return g;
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
      for (std::int64_t m = std::int64_t{k} * k; m < (1 << 16); m += k) {
        composite[static_cast<std::size_t>(m)] = true;
      }
    }
    return found;
  }();
  return primes;
}

const std::vector<SmallDivisor>& small_divisors() {
  static const std::vector<SmallDivisor> divisors = [] {
    std::vector<SmallDivisor> table;
    for (const std::int32_t prime : small_primes()) {
      const auto p = static_cast<std::uint32_t>(prime);
      std::uint32_t inverse = p;  // correct to 3 bits for odd p; each step doubles them
      for (int r = 0; r < 4; ++r) inverse *= 2 - p * inverse;
      table.push_back(SmallDivisor{p == 2 ? 0 : inverse, p == 2 ? 0 : UINT32_MAX / p});
    }
    return table;
  }();
  return divisors;
}

void strike_odd_composites(std::int64_t lo, std::int64_t hi, std::uint64_t* words) {
  for (const std::int32_t q : small_primes()) {
    if (q == 2) continue;
    const std::int64_t p = q;
    if (p * p >= hi) break;
    std::int64_t m = std::max(p * p, (lo + p - 1) / p * p);
    if ((m & 1) == 0) m += p;
    for (; m < hi; m += 2 * p) {
      const auto k = static_cast<std::uint64_t>((m - lo) >> 1);
      words[k >> 6] &= ~(std::uint64_t{1} << (k & 63));
    }
  }
}

namespace {

// For the odd n < kLookedUpEnd, at n / 2: its least prime factor, or 0 when n is prime (or 1).
const std::vector<std::uint16_t>& odd_least_factors() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> least(static_cast<std::size_t>(kLookedUpEnd / 2), 0);
    for (std::int64_t p = 3; p * p < kLookedUpEnd; p += 2) {
      if (least[static_cast<std::size_t>(p / 2)] != 0) continue;
      for (std::int64_t m = p * p; m < kLookedUpEnd; m += 2 * p) {
        std::uint16_t& at = least[static_cast<std::size_t>(m / 2)];
        if (at == 0) at = static_cast<std::uint16_t>(p);
      }
    }
    return least;
  }();
  return table;
}

}  // namespace

std::uint32_t looked_up_least_odd_factor(std::uint32_t n) {
  const std::uint32_t least = odd_least_factors()[n / 2];
  return least == 0 ? n : least;
}

namespace {

// The least factor of a composite odd number below kLookedUpEnd is below its square root, 2^11:
// for each odd q below that, at q / 2, what divides by q with multiplications.
constexpr std::uint32_t kLeastFactorsBelow = 1 << 11;
static_assert(std::int64_t{kLeastFactorsBelow} * kLeastFactorsBelow >= kLookedUpEnd,
              "every composite's least factor has its divisor");
const std::vector<SmallDivisor>& odd_divisors() {
  static const std::vector<SmallDivisor> table = [] {
    std::vector<SmallDivisor> divisors(kLeastFactorsBelow / 2);
    for (std::uint32_t q = 1; q < kLeastFactorsBelow; q += 2) {
      // Newton's iteration doubles the correct low bits of 1 / q mod 2^32: q is right to 3.
      std::uint32_t inverse = q;
      for (int k = 0; k < 4; ++k) inverse *= 2 - q * inverse;
      divisors[q / 2] = {inverse, UINT32_MAX / q};
    }
    return divisors;
  }();
  return table;
}

}  // namespace

Factorization looked_up_factors(std::int64_t n) {
  Factorization f;
  const int twos = __builtin_ctzll(static_cast<unsigned long long>(n));
  if (twos > 0) f.add(2, twos);
  auto m = static_cast<std::uint32_t>(n >> twos);
  const std::vector<SmallDivisor>& divisors = odd_divisors();
  while (m > 1) {
    const std::uint32_t q = looked_up_least_odd_factor(m);
    if (q == m) {
      f.add(q, 1);
      break;
    }
    // m * (1 / q) mod 2^32 is m / q exactly when q divides m: no division.
    const SmallDivisor& by_q = divisors[q / 2];
    int e = 0;
    do {
      m *= by_q.inverse;
      ++e;
    } while (by_q.divides(m));
    f.add(q, e);
  }
  return f;
}

bool has_small_odd_factor(std::int64_t n) {
  // For odd p, p divides n exactly when n * (1 / p mod 2^64) is at most
  // (2^64 - 1) / p: a multiplication instead of a division.
  struct Divisor {
    U64 inverse;
    U64 most;
  };
  static const auto divisors = [] {
    std::array<Divisor, 16> table{};
    const U64 primes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};
    for (std::size_t k = 0; k < table.size(); ++k) {
      U64 inverse = primes[k];  // correct to 3 bits; each step doubles them
      for (int r = 0; r < 5; ++r) inverse *= 2 - primes[k] * inverse;
      table[k] = Divisor{inverse, UINT64_MAX / primes[k]};
    }
    return table;
  }();
  const auto u = static_cast<U64>(n);
  for (const Divisor& d : divisors) {
    if (u * d.inverse <= d.most) return true;
  }
  return false;
}

bool is_prime(std::int64_t n) {
  if (n < 64) return n >= 2 && ((UINT64_C(0x28208a20a08a28ac) >> n) & 1);  // the primes below 64
  if (n % 2 == 0 || has_small_odd_factor(n)) return false;
  if (n < 61 * 61) return true;
  const auto u = static_cast<U64>(n);
  const StrongTest test(u);
  // The fewest bases that are known to decide every n below each limit.
  if (u < 4759123141u) return test.passes(2) && test.passes(7) && test.passes(61);
  int bases = 12;  // 2 to 37 decide every n below 3.3 * 10^24
  if (u < 2152302898747u) {
    bases = 5;
  } else if (u < 3474749660383u) {
    bases = 6;
  } else if (u < 341550071728321u) {
    bases = 7;
  } else if (u < 3825123056546413051u) {
    bases = 9;
  }
  const U64 first_primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  for (int k = 0; k < bases; ++k) {
    if (!test.passes(first_primes[k])) return false;
  }
  return true;
}

Factorization factorize(std::int64_t n) {
  Factorization f;
  for (std::int32_t p : small_primes()) {
    if (std::int64_t{p} * p > n) break;
    if (n % p != 0) continue;
    f.add(p, divide_out(n, p));
  }
  if (n == 1) return f;
  if (n < (std::int64_t{1} << 32)) {
    // No factor below 2^16 is left, so what remains of a 32-bit number is prime.
    f.add(n, 1);
    return f;
  }
  std::vector<U64> large;
  collect_large_factors(static_cast<U64>(n), large);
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
    const std::size_t before = out.size();
    std::int64_t power = 1;
    for (int e = 0; e < f.power[k]; ++e) {
      power *= f.prime[k];
      for (std::size_t d = 0; d < before; ++d) out.push_back(out[d] * power);
    }
  }
}
