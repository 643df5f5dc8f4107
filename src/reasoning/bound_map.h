// The map of every bound: for each sum, the stretch of bounds SM at which it is a solution.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bounds.h"
#include "lives.h"
#include "stable.h"
#include "threads.h"

class Knowledge;

// Every pair that is a solution at some bound up to limit, in ascending order
// of the sum, block after block as they are settled. Worker threads run ahead
// of the reader; destroying the map stops them. With a bound on each number,
// those of the sums below p + L (Knowledge) from the bound 64 on alone: the
// smaller bounds, the entering sums and the lives past the limit are the
// statement map's (statement_map.cpp).
class BoundMap {
 public:
  // threads: how many worker threads; 0 works inside next(), one block at a time. numbers: which
  // pairs, the console's (from 2, distinct) by default; kind: what the limit bounds.
  explicit BoundMap(int limit, unsigned threads = available_processors(),
                    Numbers numbers = Numbers(), BoundKind kind = BoundKind::kSum);
  ~BoundMap();
  BoundMap(const BoundMap&) = delete;
  BoundMap& operator=(const BoundMap&) = delete;

  // Replaces out with the next block of pairs (often empty); false when none is left.
  bool next(std::vector<StatementLife>& out);
  // An estimate of the share of the whole map's work done so far, from 0 to
  // 1: the tables grown and the sums handed back, each weighed by its cost.
  double progress() const;
  // The knowledge at the limit that the blocks ask, its tables grown with them.
  const Knowledge& knowledge() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole map up to limit, at once.
std::vector<StatementLife> bound_map(int limit, unsigned threads = available_processors());
