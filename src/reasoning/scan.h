// The console's scan over every sum below the bound, in blocks worked on side by side and handed
// back in order.
#pragma once

#include "finding.h"
#include "stable.h"
#include "statement_scan.h"
#include "threads.h"

// Every sum w < bound that meets condition 1, with its answer to condition 3, block after block
// in ascending order: the scan of the console's statement, or of a bound on the sum of other
// numbers. Worker threads run a few blocks ahead of the reader; the tables of the knowledge grow
// ahead of the blocks. Destroying the scan stops the work at once. progress() weighs the tables
// grown and the sums handed back, each by its cost.
class Scan : public StatementScan {
 public:
  // threads: how many worker threads; 0 works inside next(), one block at a time.
  // numbers: which pairs, the console's (from 2, distinct) by default.
  explicit Scan(int bound, unsigned threads = available_processors(), Numbers numbers = Numbers())
      : StatementScan(Statement{numbers.lowest, numbers.equal, BoundKind::kSum}, bound, threads) {}
};
