// What the students can deduce for one bound, worked out once and remembered.
#pragma once

#include <cstdint>
#include <vector>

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

// The knowledge for the current SM; started afresh whenever SM has changed.
Knowledge& knowledge();
