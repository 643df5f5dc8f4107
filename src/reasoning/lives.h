// The map's answers under every statement: the stretches of bounds at which a pair is the solution
// (its life), and the stretches of bounds with the same number of solutions.
#pragma once

#include <cstdint>
#include <vector>

#include "bounds.h"
#include "statement.h"

// A stretch of consecutive bounds at which the pair is the solution.
struct StatementLife {
  StatementPair pair;
  std::int64_t from = 0;
  std::int64_t to = 0;
  bool lasting = false;  // still the solution at the map's limit (then to is the limit)
  // The last bound of the stretch, even past the limit.
  LifeEnd last;
};

// The stretches of bounds with the same number of solutions.
struct StatementStretch {
  std::int64_t from = 0;
  std::int64_t to = 0;
  int solutions = 0;
};

// The stretches that cover every bound from smallest to limit, from the lives of a map up to
// limit: the count changes only where a life starts or stops. Empty when limit is below smallest.
std::vector<StatementStretch> stretches_of(const std::vector<StatementLife>& lives,
                                           std::int64_t smallest, std::int64_t limit);
