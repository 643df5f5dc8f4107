// Test helper: the three conditions for one bound, slowly and plainly, each step shown by a
// witness.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

// Written apart from the reasoning library, with nothing but trial division, as
// the reference where the plain walks could never finish. Candidate pairs are
// (i, j), 2 <= i < j, i + j < bound.
//
// Condition 1 walks every decomposition of the sum and clears each one with a
// witness: another factor pair of the same product whose sum is below the
// bound. Condition 2 lists every factor pair of the product. Condition 3 walks
// the decompositions until a second product meets condition 2. Answers to
// condition 1 are remembered per sum.
class WitnessModel {
 public:
  explicit WitnessModel(std::int64_t bound) : bound_(bound) {}

  std::int64_t bound() const { return bound_; }

  // Whether S, told the sum s (5 <= s < bound), knows that P cannot know the
  // pair: no decomposition of s is forced.
  bool condition1(std::int64_t s);

  // Whether P, told the product of (i, j) and having heard S, knows the pair:
  // the product has at least two factor pairs, and exactly one of them has a
  // sum meeting condition 1.
  bool condition2(std::int64_t i, std::int64_t j);

  // Whether S, told w (which meets condition 1) and having heard P, knows the
  // pair: exactly one decomposition has a product meeting condition 2, which is
  // then (x, y). Gives up, answering false with undecided set, once more than
  // `patience` decompositions were walked without settling the answer.
  bool condition3(std::int64_t w, int& x, int& y, bool& undecided,
                  std::int64_t patience = INT64_MAX);

  // Whether the pair (i, j) tells P the pair at once: both members are prime,
  // or no witness exists.
  bool forced(std::int64_t i, std::int64_t j);

  // Whether (a, b), in either order, is a factor pair of i * j other than (i, j):
  // distinct members past 1 with the same product and a sum below the bound.
  bool witness(std::int64_t i, std::int64_t j, std::int64_t a, std::int64_t b) const {
    if (a > b) std::swap(a, b);
    return a >= 2 && a < b && a + b < bound_ && a * b == i * j && !(a == i && b == j);
  }

 private:
  bool has_witness(std::int64_t i, std::int64_t j) const;

  std::int64_t bound_;
  std::unordered_map<std::int64_t, bool> condition1_;
};
