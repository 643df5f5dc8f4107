// The map of every bound: for each sum, the stretch of bounds SM at which it is a solution.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class FactorWindow;
class Knowledge;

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
};

// Every pair that is a solution at some bound up to limit, in ascending order
// of the sum, block after block as they are settled. Worker threads run ahead
// of the reader; destroying the map stops them.
class BoundMap {
 public:
  // threads: how many worker threads; 0 works inside next().
  explicit BoundMap(int limit, unsigned threads = std::thread::hardware_concurrency());
  ~BoundMap();
  BoundMap(const BoundMap&) = delete;
  BoundMap& operator=(const BoundMap&) = delete;

  // Replaces out with the next block of pairs (often empty); false when none is left.
  bool next(std::vector<MapPair>& out);
  // The share of the sums handed back so far, from 0 to 1.
  double progress() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole map up to limit, at once.
std::vector<MapPair> bound_map(int limit, unsigned threads = std::thread::hardware_concurrency());

// A stretch of consecutive bounds with the same number of solutions.
struct Stretch {
  int from = 0;
  int to = 0;
  int solutions = 0;
};

// The stretches that cover every bound from 6 to limit, from the map's pairs;
// empty when limit is below 6.
std::vector<Stretch> stretches(const std::vector<MapPair>& pairs, int limit);

// The thresholds the map is made of, for a Knowledge whose bound is the limit L.
// Both answer exactly when the answer is at most L, and otherwise L + 1 or more.
namespace thresholds {

// The first bound from which the sum s meets condition 1; it meets it at every
// larger bound and at no smaller one.
std::int64_t condition1_from(const Knowledge& k, std::int64_t s);

// For a decomposition (i, j) of a sum that meets condition 1: the first bound
// from which another factor pair of i * j has a sum meeting condition 1, so
// that the product no longer meets condition 2. Answers at least floor, and
// floor itself whenever the true value is no larger.
std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              std::int64_t floor);

// The pair that the sum w is the solution for, and the bounds from which to
// which it is, when there are such bounds up to L. window, when given, may
// hold the factors of numbers just below w.
bool settle(const Knowledge& k, std::int64_t w, MapPair& pair,
            const FactorWindow* window = nullptr);

}  // namespace thresholds
