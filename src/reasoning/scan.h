// The scan over every sum below the bound, in blocks worked on side by side and handed back in
// order.
#pragma once

#include <thread>
#include <vector>

#include "finding.h"
#include "sum_blocks.h"

// Every sum 5 <= w < bound that meets condition 1, with its answer to
// condition 3, block after block in ascending order. Worker threads run a few
// blocks ahead of the reader; the tables of the knowledge grow ahead of the
// blocks. Destroying the scan stops the work at once.
class Scan {
 public:
  // threads: how many worker threads; 0 works inside next().
  explicit Scan(int bound, unsigned threads = std::thread::hardware_concurrency());

  // Replaces out with the findings of the next block; false when none is left.
  bool next(std::vector<Finding>& out) { return blocks_.next(out); }
  // The share of the sums handed back so far, from 0 to 1.
  double progress() const { return blocks_.progress(); }

 private:
  SumBlocks<Finding> blocks_;
};
