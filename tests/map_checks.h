// Test helper: whether a pair of the map of every bound is a solution at a given bound.
#pragma once

#include <string>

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
