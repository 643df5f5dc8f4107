// The sieve of least prime factors among the primes below 2^16, for the console's statement: the
// small members' table, the windows condition 1's table reads s / 3 and s / 5 from, and the map's
// factorisation of one sum's decompositions.
#pragma once

#include <cstdint>
#include <vector>

#include "numbers.h"

// The least prime factor of every number in [lo, hi) among the primes up to a
// given one (at most 2^16), optionally the odd ones only; 0 where none of
// them divides the number. With odd primes alone, an even number gets the
// least odd prime factor it has among them.
class LeastFactors {
 public:
  enum Primes { kAll, kOdd };

  // Sieves [lo, hi) with the primes up to largest_prime, all or odd ones.
  LeastFactors(std::int64_t lo, std::int64_t hi, std::int64_t largest_prime, Primes primes)
      : lo_(lo), hi_(hi), least_(static_cast<std::size_t>(hi - lo), 0) {
    sieve(lo, hi, largest_prime, primes, least_.data());
  }

  // The sieve itself, into least[n - lo] for every n in [lo, hi), all 0 at
  // first: for tables that keep their own form.
  static void sieve(std::int64_t lo, std::int64_t hi, std::int64_t largest_prime, Primes primes,
                    std::uint16_t* least);

  // Whether n is in [lo, hi).
  bool holds(std::int64_t n) const { return n >= lo_ && n < hi_; }
  // The least factor of n found, or 0; n must be held.
  std::uint32_t least(std::int64_t n) const { return least_[static_cast<std::size_t>(n - lo_)]; }

  // The factorisation of 1 <= n < hi, for a sieve from 0 of all primes up to
  // the square root of hi - 1 (whose unmarked numbers are 1 or prime).
  Factorization factor(std::int64_t n) const {
    Factorization f;
    while (n > 1) {
      const std::int64_t least = least_[static_cast<std::size_t>(n - lo_)];
      const std::int64_t p = least == 0 ? n : least;
      f.add(p, divide_out(n, p));
    }
    return f;
  }

 private:
  std::int64_t lo_;
  std::int64_t hi_;
  std::vector<std::uint16_t> least_;  // every prime used is below 2^16
};

// The largest r with r * r <= n, for n >= 0.
std::int64_t square_root(std::int64_t n);
