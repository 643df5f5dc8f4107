// Number theory on 64-bit integers for the reasoning: primality, factorisation, divisors.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

// The largest d with d * d < 2^63: the square of anything larger overflows, so a factor pair's
// smaller member d of a product below 2^63 is never above it.
constexpr std::int64_t kRootOfMax = 3037000499;

// The distinct prime factors of a number, ascending, with their exponents.
// The first fifteen primes multiply to about 6.1 * 10^17, still below 2^63;
// it takes the first sixteen (about 3.3 * 10^19) to pass it. So a number
// below 2^63 has at most fifteen distinct prime factors, and sixteen places
// leave one to spare.
// Only the first `count` places are ever read, so the others are left as they come: the walks
// make and merge millions of these, and clearing 200 bytes each time showed.
struct Factorization {
  int count = 0;
  std::int64_t prime[16];
  int power[16];

  // Appends the prime p with exponent e; p must exceed every prime held.
  void add(std::int64_t p, int e) {
    prime[count] = p;
    power[count++] = e;
  }
};

// Divides n by p as often as it goes; answers how often that was (n % p == 0). In 32 bits where
// the number fits: several times quicker than in 64.
template <typename Int>
inline int divide_out(Int& n, typename std::common_type<Int>::type p) {
  int e = 0;
  do {
    n /= p;
    ++e;
  } while (n % p == 0);
  return e;
}

// Every prime below 2^16, ascending: enough to settle any number below 2^32.
const std::vector<std::int32_t>& small_primes();

// For the odd prime p = small_primes()[k], what tells at once whether p
// divides a number n below 2^32: exactly when n * inverse (mod 2^32) is at
// most `most`, a multiplication instead of a division. Entry 0 (for 2) is
// not of that kind.
struct SmallDivisor {
  std::uint32_t inverse;  // 1 / p mod 2^32
  std::uint32_t most;     // (2^32 - 1) / p
  bool divides(std::uint32_t n) const { return n * inverse <= most; }
};
const std::vector<SmallDivisor>& small_divisors();

// Strikes the odd composites of [lo, hi), lo even and hi <= 2^32, from a table of one bit an odd
// number, set beforehand: bit k of words stands for lo + 2k + 1. What is left set are the odd
// primes (and 1, when lo is 0).
void strike_odd_composites(std::int64_t lo, std::int64_t hi, std::uint64_t* words);

// f completed with the prime factors of 1 <= n < 2^32, which has none below small_primes()[from]:
// trial division that stops as soon as what is left is prime, as prime(m) tells (at a glance
// from a table, where one holds m).
template <typename Prime>
Factorization trial_factor_from(std::int64_t n, std::size_t from, Factorization f,
                                const Prime& prime) {
  if (n > 1 && !prime(n)) {
    const std::vector<std::int32_t>& primes = small_primes();
    const std::vector<SmallDivisor>& divisors = small_divisors();
    for (std::size_t at = from; at < primes.size(); ++at) {
      const std::int64_t p = primes[at];
      if (p * p > n) break;
      // An odd prime is tried by a multiplication.
      const bool divides = p > 2 ? divisors[at].divides(static_cast<std::uint32_t>(n)) : n % 2 == 0;
      if (!divides) continue;
      auto m = static_cast<std::uint32_t>(n);
      const int e = divide_out(m, static_cast<std::uint32_t>(p));
      n = m;
      f.add(p, e);
      if (n == 1 || prime(n)) break;
    }
  }
  if (n > 1) f.add(n, 1);
  return f;
}

// Numbers below this are factorised by lookups, in a table of the least prime factor of every odd
// number below it, two bytes each (4 MiB, built the first time it is asked): the members of the
// small sums, which the map's thresholds walk whole, and of the sums their products' other pairs
// make, whose trial division was most of the map's time under equal numbers.
constexpr std::int64_t kLookedUpEnd = std::int64_t{1} << 22;

// The least prime factor of the odd 1 < n < kLookedUpEnd: n itself for a prime.
std::uint32_t looked_up_least_odd_factor(std::uint32_t n);

// The factorisation of 1 <= n < kLookedUpEnd, by lookups.
Factorization looked_up_factors(std::int64_t n);

// Whether the odd n > 59 has an odd prime factor below 60: a quick proof that
// it is composite, which holds for about three odd numbers in four.
bool has_small_odd_factor(std::int64_t n);

// Whether n is prime; exact for every n (deterministic Miller-Rabin).
bool is_prime(std::int64_t n);

// The prime factors of n >= 1 (trial division by the small primes, then Pollard's rho).
Factorization factorize(std::int64_t n);

// The factorisation of a * b, from the factorisations of a and b.
Factorization merge(const Factorization& a, const Factorization& b);

// Every divisor of the factorised number, in no particular order.
void list_divisors(const Factorization& f, std::vector<std::int64_t>& out);
