// Test helper: checks every witness of an explanation by trial division and the conditions' own
// definitions, knowing nothing of how the explanation was found.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "explain.h"
#include "finding.h"

// The three conditions at one bound, straight from their definitions (every decomposition, every
// factor pair, primality by trial division), with condition 1 remembered per sum.
class Definitions {
 public:
  explicit Definitions(std::int64_t bound) : bound_(bound) {}
  // At a bound too large for the definitions alone: condition 1 and condition 3 of every sum as
  // the scan found them (every sum meeting condition 1, ascending).
  Definitions(std::int64_t bound, const std::vector<Finding>* scan) : bound_(bound), scan_(scan) {}
  std::int64_t bound() const { return bound_; }

  // Whether the decomposition (i, j) tells P the pair: both prime, or no other factor pair of
  // i * j has a sum below the bound.
  bool forced(std::int64_t i, std::int64_t j) const;
  // Condition 1 of 5 <= s < bound: more than one decomposition, none forced.
  bool condition1(std::int64_t s);
  // Condition 2 of the pair (x, y): no other factor pair of x * y with a sum below the bound has
  // a sum meeting condition 1.
  bool condition2(std::int64_t x, std::int64_t y);
  // How many decompositions of s pass condition 2 (from the definitions alone).
  std::int64_t passing(std::int64_t s);
  // Condition 3 of a sum s meeting condition 1.
  bool condition3(std::int64_t s);
  // Whether the answers come from the scan.
  bool from_scan() const { return scan_ != nullptr; }

 private:
  std::int64_t bound_;
  const std::vector<Finding>* scan_ = nullptr;
  std::map<std::int64_t, bool> condition1_;
};

// Every factor pair (d, e), 2 <= d < e, of a * b, by ascending d, by trial division.
std::vector<explain::Pair> factor_pairs(std::int64_t a, std::int64_t b);

// What is wrong with the explanation at the bound of the pair (x, y), or of the sum x when y is
// 0, given its steps in order; empty when every witness holds and every verdict agrees with the
// definitions.
std::vector<std::string> check_explanation(Definitions& d, std::int64_t x, std::int64_t y,
                                           const std::vector<explain::Step>& steps);

// What is wrong with the explanation of the life of (x, y), checked at the bounds around its ends.
std::vector<std::string> check_life(std::int64_t x, std::int64_t y,
                                    const std::vector<explain::Step>& steps);
