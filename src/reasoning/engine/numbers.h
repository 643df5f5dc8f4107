// Number theory on 64-bit integers for the reasoning: primality, factorisation, divisors.
#pragma once

#include <cstdint>
#include <vector>

// The largest d with d * d < 2^63: the square of anything larger overflows, so a factor pair's
// smaller member d of a product below 2^63 is never above it.
constexpr std::int64_t kRootOfMax = 3037000499;

// The distinct prime factors of a number, ascending, with their exponents.
// The first fifteen primes multiply to about 6.1 * 10^17, still below 2^63;
// it takes the first sixteen (about 3.3 * 10^19) to pass it. So a number
// below 2^63 has at most fifteen distinct prime factors, and sixteen places
// leave one to spare.
struct Factorization {
  int count = 0;
  std::int64_t prime[16] = {};
  int power[16] = {};

  // Appends the prime p with exponent e; p must exceed every prime held.
  void add(std::int64_t p, int e) {
    prime[count] = p;
    power[count++] = e;
  }
};

// Divides n by p as often as it goes; answers how often that was (n % p == 0).
inline int divide_out(std::int64_t& n, std::int64_t p) {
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
