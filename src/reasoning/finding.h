// What the scan reports for one sum, and the stream of such reports the dialogue reads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "statement.h"

// A sum that meets condition 1 under a statement, and what condition 3 makes of it: with a bound
// on each number the sums reach 2M, past 32 bits.
struct Finding {
  std::int64_t w = 0;
  bool condition3 = false;
  StatementPair pair;  // the solution with sum w, when condition 3 holds (x < y, or x <= y)
};

// The findings for one bound, block after block in ascending order of the sum:
// each call replaces its argument with the next block, and answers false when
// none is left.
using Findings = std::function<bool(std::vector<Finding>&)>;
