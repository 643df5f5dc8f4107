// The map of every bound: for each sum, the stretch of bounds SM at which it is a solution.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bounds.h"
#include "stable.h"
#include "threads.h"

// A pair that is the puzzle's solution for every bound SM from `from` to `to`
// (both included) and for no other bound up to the map's limit.
struct MapPair {
  int x = 0;
  int y = 0;
  int w = 0;             // x + y
  std::int64_t v = 0;    // x * y
  int from = 0;          // the first bound at which it is a solution
  int to = 0;            // the last one up to the limit
  bool lasting = false;  // still a solution at the limit (then to is the limit)
  // The last bound at which it is a solution, even past the limit.
  LifeEnd last;
};

// Every pair that is a solution at some bound up to limit, in ascending order
// of the sum, block after block as they are settled. Worker threads run ahead
// of the reader; destroying the map stops them.
class BoundMap {
 public:
  // threads: how many worker threads; 0 works inside next(), one block at a time. numbers: which
  // pairs, the console's (from 2, distinct) by default.
  explicit BoundMap(int limit, unsigned threads = available_processors(),
                    Numbers numbers = Numbers());
  ~BoundMap();
  BoundMap(const BoundMap&) = delete;
  BoundMap& operator=(const BoundMap&) = delete;

  // Replaces out with the next block of pairs (often empty); false when none is left.
  bool next(std::vector<MapPair>& out);
  // An estimate of the share of the whole map's work done so far, from 0 to
  // 1: the tables grown and the sums handed back, each weighed by its cost.
  double progress() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole map up to limit, at once.
std::vector<MapPair> bound_map(int limit, unsigned threads = available_processors());

// A stretch of consecutive bounds with the same number of solutions.
struct Stretch {
  int from = 0;
  int to = 0;
  int solutions = 0;
};

// The stretches that cover every bound from 6 to limit, from the map's pairs;
// empty when limit is below 6.
std::vector<Stretch> stretches(const std::vector<MapPair>& pairs, int limit);
