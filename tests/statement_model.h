// Test model: every statement of the puzzle answered from its definition alone, by walking pairs
// and dividing, written apart from the program; the reference the statements are checked against.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace model {

// What bounds the pairs: their sum (x + y < limit), each number (x, y <= limit), or nothing.
enum class Bound { kSum, kEach, kNone };

// One statement of the puzzle: the numbers allowed and the bound.
struct Statement {
  int lowest = 2;      // the least number: 2 or 3
  bool equal = false;  // whether the two numbers may be equal
  Bound bound = Bound::kSum;
  std::int64_t limit = 100;  // SM with kSum, M with kEach, unused with kNone
};

struct Pair {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Pair& o) const { return x == o.x && y == o.y; }
};

// The puzzle under one statement. Every answer is worked out from the pairs the statement allows;
// only condition 1 of each sum is remembered once found.
class Puzzle {
 public:
  explicit Puzzle(const Statement& statement) : s_(statement) {}

  // Whether the statement allows the pair x <= y.
  bool allowed(std::int64_t x, std::int64_t y) const {
    if (x < s_.lowest || y < x || (x == y && !s_.equal)) return false;
    if (s_.bound == Bound::kSum) return x + y < s_.limit;
    if (s_.bound == Bound::kEach) return y <= s_.limit;
    return true;
  }

  // The allowed pairs with sum s, smaller member ascending.
  std::vector<Pair> decompositions(std::int64_t s) const {
    std::vector<Pair> found;
    for (std::int64_t x = s_.lowest; x <= s - x; ++x) {
      if (allowed(x, s - x)) found.push_back({x, s - x});
    }
    return found;
  }

  // The allowed pairs with product v, smaller member ascending.
  std::vector<Pair> factor_pairs(std::int64_t v) const {
    std::vector<Pair> found;
    for (std::int64_t d = s_.lowest; d * d <= v; ++d) {
      if (v % d == 0 && allowed(d, v / d)) found.push_back({d, v / d});
    }
    return found;
  }

  // How many allowed pairs have the product v, counting no further than most.
  int count_factor_pairs(std::int64_t v, int most) const {
    int count = 0;
    for (std::int64_t d = s_.lowest; d * d <= v && count < most; ++d) {
      if (v % d == 0 && allowed(d, v / d)) ++count;
    }
    return count;
  }

  // Condition 01: S, told s, does not know the pair (s has more than one decomposition).
  bool condition01(std::int64_t s) const { return decompositions(s).size() > 1; }

  // Condition 1: S does not know the pair and knows that P does not either: no decomposition of s
  // has a product with a single allowed factor pair.
  bool condition1(std::int64_t s) {
    const auto known = condition1_.find(s);
    if (known != condition1_.end()) return known->second;
    bool holds = condition01(s);
    for (const Pair& p : decompositions(s)) {
      if (holds && count_factor_pairs(p.x * p.y, 2) == 1) holds = false;
    }
    return condition1_[s] = holds;
  }

  // Condition 2 for a pair whose sum meets condition 1: P, told its product, now knows it, since
  // exactly one factor pair of the product has a sum meeting condition 1.
  bool condition2(const Pair& p) {
    int meeting = 0;
    for (const Pair& f : factor_pairs(p.x * p.y)) {
      if (condition1(f.x + f.y)) ++meeting;
    }
    return meeting == 1;
  }

  // The decompositions of s that meet condition 2 (none unless s meets condition 1); condition 3
  // holds when there is exactly one, the solution with sum s.
  std::vector<Pair> passing(std::int64_t s) {
    std::vector<Pair> found;
    if (!condition1(s)) return found;
    for (const Pair& p : decompositions(s)) {
      if (condition2(p)) found.push_back(p);
    }
    return found;
  }

  // Every solution with sum at most most_sum (all of them with a bound), ascending by sum.
  std::vector<Pair> solutions(std::int64_t most_sum) {
    std::vector<Pair> found;
    for (std::int64_t s = 2 * s_.lowest; s <= most_sum; ++s) {
      const std::vector<Pair> p = passing(s);
      if (p.size() == 1) found.push_back(p.front());
    }
    return found;
  }
  std::vector<Pair> solutions() { return solutions(largest_sum()); }

  // The largest sum the statement allows (with no bound, none: then 0).
  std::int64_t largest_sum() const {
    if (s_.bound == Bound::kSum) return s_.limit - 1;
    if (s_.bound == Bound::kEach) return 2 * s_.limit - (s_.equal ? 0 : 1);
    return 0;
  }

 private:
  Statement s_;
  std::map<std::int64_t, bool> condition1_;
};

}  // namespace model
