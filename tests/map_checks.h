// Test helpers: whether a pair of the map of every bound is a solution at a given bound, and the
// check of both ends of every stretch.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bound_map.h"
#include "knowledge.h"

// Whether w is a solution at bound with the map's pair, asked of a fresh
// knowledge without tables.
inline bool solution_at(int bound, const MapPair& p) {
  const Knowledge k(bound);
  int x = 0;
  int y = 0;
  return p.w < bound && k.condition1(p.w) && k.condition3(p.w, x, y) && x == p.x && y == p.y;
}

inline std::string describe(const MapPair& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") from " +
         std::to_string(p.from) + " to " + std::to_string(p.to) + (p.lasting ? " lasting" : "");
}

// Each end of each stretch of the map up to limit: a solution there, and not
// one bound further out.
inline void expect_ends_hold(const std::vector<MapPair>& map, int limit) {
  ASSERT_FALSE(map.empty());
  for (const MapPair& p : map) {
    EXPECT_TRUE(solution_at(p.from, p)) << describe(p);
    EXPECT_FALSE(solution_at(p.from - 1, p)) << describe(p);
    EXPECT_TRUE(solution_at(p.to, p)) << describe(p);
    EXPECT_EQ(p.lasting, p.to == limit) << describe(p);
    if (!p.lasting) {
      EXPECT_FALSE(solution_at(p.to + 1, p)) << describe(p);
    }
  }
}
