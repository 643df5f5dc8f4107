// The previous release's fast scan, kept as a reference: arithmetic and a smallest-factor table.
// Frozen copy of the previous release, a reference only: do not change it (see README.md here).
#pragma once

#include <cstdint>
#include <vector>

namespace arithmetic {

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

// The answers of the three conditions for one value of the bound. The tests of
// puzzle.h define them as exhaustive walks; this class reaches the same answers
// through the arithmetic of decompositions and factor pairs, and remembers the
// answer of condition 1 for each sum it was asked about.
class Knowledge {
 public:
  explicit Knowledge(int bound) : bound_(bound) {}

  int bound() const { return bound_; }

  // Whether the candidate pair (i, j) (2 <= i < j, i + j < bound) would tell P
  // the pair at once: both members prime, or i * j has no other factor pair.
  bool forced(std::int64_t i, std::int64_t j);

  // Condition 1 for a sum 5 <= s < bound: no decomposition of s is forced.
  bool condition1(std::int64_t s);

  // Condition 2 for the product of a decomposition (i, j) of a sum that meets
  // condition 1: no other factor pair of i * j has a sum meeting condition 1.
  bool condition2_of_decomposition(std::int64_t i, std::int64_t j);

  // Condition 3 for a sum w that meets condition 1: exactly one decomposition
  // has a product meeting condition 2; on true, (x, y) is that decomposition.
  bool condition3(std::int64_t w, int& x, int& y);

 private:
  // Whether i * j has a factor pair other than (i, j) with sum below the bound.
  bool has_other_factor_pair(std::int64_t i, std::int64_t j);
  // Condition 1 worked out from nothing but the bound.
  bool work_out_condition1(std::int64_t s);
  // Condition 1 by trying every decomposition of s.
  bool no_decomposition_forced(std::int64_t s);
  // The smallest prime p with 2p >= bound.
  std::int64_t prime_past_half();

  // Memo of condition 1 is kept for sums below this (a byte each).
  static constexpr std::int64_t kMemoCap = std::int64_t{1} << 26;

  int bound_;
  // condition1_[s]: 0 not yet known, 1 fails, 2 holds.
  std::vector<std::uint8_t> condition1_;
  std::int64_t prime_past_half_ = 0;  // 0 until first needed
  // Scratch lists reused to spare allocations; two, because condition 2 works
  // out condition 1 (and so other factor pairs) while it walks its own list.
  std::vector<std::int64_t> pair_divisors_;
  std::vector<std::int64_t> product_divisors_;
};

// Whether the sum w (5 <= w < bound) meets condition 1, for the given bound.
bool condition1(int bound, int w);
// Whether w, known to meet condition 1, meets condition 3; on true x, y hold the pair.
bool condition3(int bound, int w, int& x, int& y);

}  // namespace arithmetic
