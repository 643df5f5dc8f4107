// The scan of one bound under any statement with a bound: every sum that meets condition 1, with
// its answer to condition 3, block after block in ascending order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "finding.h"
#include "statement.h"
#include "threads.h"

// The console's engine under the statement, on `threads` worker threads (0: inside next()): the
// console's blocks of sums under the statement's numbers and bound, and with a bound on each
// number the few entering sums past them. A bound below the statement's smallest, or a statement
// without a bound, has no sums.
class StatementScan {
 public:
  // solutions_only keeps the findings that meet condition 3 alone (a block may then be empty):
  // the solutions need no more, and keeping every finding costs them a tenth of their time.
  StatementScan(const Statement& statement, std::int64_t bound,
                unsigned threads = available_processors(), bool solutions_only = false);
  ~StatementScan();
  StatementScan(const StatementScan&) = delete;
  StatementScan& operator=(const StatementScan&) = delete;

  // Replaces out with the findings of the next block; false when none is left.
  bool next(std::vector<Finding>& out);
  // An estimate of the share of the whole scan done so far, from 0 to 1.
  double progress() const;

  // The engine behind the scan (statement_scan.cpp).
  struct State;

 private:
  std::unique_ptr<State> state_;
};
