// The scan over every sum below the bound, in blocks worked on side by side and handed back in
// order.
#pragma once

#include <memory>
#include <vector>

#include "finding.h"
#include "stable.h"
#include "threads.h"

// Every sum w < bound that meets condition 1, with its answer to
// condition 3, block after block in ascending order. Worker threads run a few
// blocks ahead of the reader; the tables of the knowledge grow ahead of the
// blocks. Destroying the scan stops the work at once.
class Scan {
 public:
  // threads: how many worker threads; 0 works inside next(), one block at a time.
  // numbers: which pairs, the console's (from 2, distinct) by default.
  explicit Scan(int bound, unsigned threads = available_processors(), Numbers numbers = Numbers());
  ~Scan();
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  // Replaces out with the findings of the next block; false when none is left.
  bool next(std::vector<Finding>& out);
  // An estimate of the share of the whole scan's work done so far, from 0 to
  // 1: the tables grown and the sums handed back, each weighed by its cost.
  double progress() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
