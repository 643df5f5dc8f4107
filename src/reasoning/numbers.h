// Primes and factorisations for the reasoning: a smallest-factor table grown on demand.
#pragma once

#include <cstdint>
#include <vector>

// The distinct prime factors of a number, ascending, with their exponents.
// Fifteen distinct primes already exceed 2^63, so sixteen places suffice.
struct Factorization {
  int count = 0;
  std::int64_t prime[16] = {};
  int power[16] = {};
};

// The factorisation of a * b, from the factorisations of a and b.
Factorization merge(const Factorization& a, const Factorization& b);

// Every divisor of the factorised number, in no particular order.
void list_divisors(const Factorization& f, std::vector<std::int64_t>& out);

// Smallest prime factor of every number below a limit that doubles whenever a
// larger number is asked about, up to a fixed cap; past the cap numbers are
// handled by trial division. The table does not depend on the bound, so one
// serves the whole run.
class Sieve {
 public:
  // Whether n (>= 0) is prime.
  bool is_prime(std::int64_t n);
  // The smallest prime factor of n (>= 2).
  std::int64_t least_factor(std::int64_t n);
  // The prime factors of n (>= 1).
  Factorization factorize(std::int64_t n);
  // Every divisor of a * b (a, b >= 1), from the factors of a and of b.
  void divisors_of_product(std::int64_t a, std::int64_t b, std::vector<std::int64_t>& out);

 private:
  // Largest table: 2^24 entries of four bytes.
  static constexpr std::int64_t kCap = std::int64_t{1} << 24;

  // Grows the table so that it covers n, when n is below the cap.
  void cover(std::int64_t n);
  // The numbers below this have their entry in the table.
  std::int64_t covered() const { return static_cast<std::int64_t>(least_.size()); }

  // least_[k] is the smallest prime factor of k, for 2 <= k < least_.size().
  std::vector<std::uint32_t> least_;
};

// The process-wide table.
Sieve& sieve();
