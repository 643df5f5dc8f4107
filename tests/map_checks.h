// Test helpers: whether a pair of the map of every bound is a solution at a given bound, the check
// of both ends of every stretch, and of each pair's life past the limit.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "bound_map.h"
#include "knowledge.h"
#include "trial_division.h"

// Whether w is a solution at bound with the map's pair, asked of a fresh
// knowledge without tables.
inline bool solution_at(int bound, const StatementPair& p) {
  const Knowledge k(bound);
  const std::int64_t w = p.x + p.y;
  int x = 0;
  int y = 0;
  return w < bound && k.condition1(w) && k.condition3(w, x, y) && x == p.x && y == p.y;
}

inline std::string describe(const StatementLife& p) {
  return "(" + std::to_string(p.pair.x) + ", " + std::to_string(p.pair.y) + ") from " +
         std::to_string(p.from) + " to " + std::to_string(p.to) + (p.lasting ? " lasting" : "");
}

// Each end of each stretch of the map up to limit: a solution there, and not
// one bound further out.
inline void expect_ends_hold(const std::vector<StatementLife>& map, int limit) {
  ASSERT_FALSE(map.empty());
  for (const StatementLife& p : map) {
    EXPECT_TRUE(solution_at(static_cast<int>(p.from), p.pair)) << describe(p);
    EXPECT_FALSE(solution_at(static_cast<int>(p.from - 1), p.pair)) << describe(p);
    EXPECT_TRUE(solution_at(static_cast<int>(p.to), p.pair)) << describe(p);
    EXPECT_EQ(p.lasting, p.to == limit) << describe(p);
    if (!p.lasting) {
      EXPECT_FALSE(solution_at(static_cast<int>(p.to + 1), p.pair)) << describe(p);
    }
  }
}

// Whether no other factor pair of x * y has a sum that meets condition 1 at
// any bound, by trial division alone: each such sum is even, or odd with
// sum - 2 prime, the two ways a sum fails condition 1 at every bound.
inline bool forever_by_trial(std::int64_t x, std::int64_t y) {
  const std::int64_t v = x * y;
  for (std::int64_t d = 2; d * d < v; ++d) {
    if (v % d != 0 || d == x) continue;
    const std::int64_t s = d + v / d;
    if (s % 2 == 1 && !trial::is_prime(s - 2)) return false;
  }
  return true;
}

// Each pair's life past the limit of its map: its last bound a solution and
// the next one not, where a scan can reach them, and "forever" exactly where
// trial division finds no other pair that could ever take its place.
inline void expect_lives_hold(const std::vector<StatementLife>& map, int limit) {
  bool some_end_past_the_limit = false;
  for (const StatementLife& p : map) {
    SCOPED_TRACE(describe(p));
    if (!p.lasting) {
      EXPECT_EQ(p.last, LifeEnd::at(p.to));
      continue;
    }
    const bool forever = p.last.is_forever();
    EXPECT_EQ(forever, forever_by_trial(p.pair.x, p.pair.y));
    if (forever) continue;
    const std::int64_t last = p.last.last();
    ASSERT_GT(last, limit);
    some_end_past_the_limit = true;
    // A scan's bound is a 32-bit integer: the ends past it are beyond its reach.
    if (p.last.is_far() || last >= INT_MAX) continue;
    EXPECT_TRUE(solution_at(static_cast<int>(last), p.pair)) << "last " << last;
    EXPECT_FALSE(solution_at(static_cast<int>(last + 1), p.pair)) << "last " << last;
  }
  EXPECT_TRUE(some_end_past_the_limit);
}
