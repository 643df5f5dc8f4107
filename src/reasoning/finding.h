// What the scan reports for one sum, and the stream of such reports the dialogue reads.
#pragma once

#include <functional>
#include <vector>

// A sum that meets condition 1, and what condition 3 makes of it.
struct Finding {
  int w = 0;
  bool condition3 = false;
  int x = 0;  // the pair that settles condition 3, when it holds
  int y = 0;
};

// The findings for one bound, block after block in ascending order of the sum:
// each call replaces its argument with the next block, and answers false when
// none is left.
using Findings = std::function<bool(std::vector<Finding>&)>;
