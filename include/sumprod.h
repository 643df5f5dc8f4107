// The library's face: the sum-and-product puzzle under any statement, at one bound, over every
// bound up to a limit, without a bound, and why a verdict holds; nothing of the engine behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sumprod {

// What bounds the pairs: their sum (x + y < SM), each number (x, y <= M), or nothing.
enum class Bound { kSum, kEach, kNone };

// A statement of the puzzle. The default is the classic one: two distinct numbers greater than
// one whose sum is below SM.
struct Statement {
  int lowest = 2;      // the least number: 2 or 3
  bool equal = false;  // whether the two numbers may be equal
  Bound bound = Bound::kSum;
};

struct Pair {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Pair& o) const { return x == o.x && y == o.y; }
};

// The bounds the functions below accept under the statement (SM or M; with Bound::kNone, the
// largest sum of stable_solutions).
std::int64_t smallest_bound(const Statement& statement);
std::int64_t largest_bound(const Statement& statement);

// Every solution at the bound, ascending by its sum. Throws std::out_of_range for a bound
// outside [smallest_bound, largest_bound] or a statement without a bound.
std::vector<Pair> solutions(const Statement& statement, std::int64_t bound);

// A stretch of consecutive bounds at which the pair is the solution.
struct Life {
  Pair pair;
  std::int64_t from = 0;
  std::int64_t to = 0;    // the last bound of the stretch up to the limit
  bool lasting = false;   // still the solution at the limit
  bool forever = false;   // lasting, and the solution at every larger bound too
  std::int64_t last = 0;  // else the stretch's last bound, even past the limit
  bool at_least = false;  // last lies past every 64-bit bound: it is only the least it can be
};

// A stretch of consecutive bounds with the same number of solutions.
struct Stretch {
  std::int64_t from = 0;
  std::int64_t to = 0;
  int solutions = 0;
};

// Every bound from smallest_bound to limit: each stretch of bounds at which a pair is the
// solution, ordered by the pair's sum and then by its first bound, and the stretches of counts.
struct Map {
  std::vector<Life> lives;
  std::vector<Stretch> stretches;
};
// Throws std::out_of_range as solutions() does.
Map map(const Statement& statement, std::int64_t limit);

// The puzzle without a bound (the statement's bound is not read): the pairs that are the
// solution at every bound from some bound on, with sum at most most_sum, ascending by their sum,
// worked out on `threads` threads.
std::vector<Pair> stable_solutions(const Statement& statement, std::int64_t most_sum,
                                   unsigned threads = 1);

// Why the pair is or is not the solution at the bound, and why the sum has a solution or not, in
// the explaining program's Spanish lines. What cannot be asked (a bound out of range, a pair or a
// sum the statement does not allow) is answered by one line that says why, without a full stop.
std::vector<std::string> explain_pair(const Statement& statement, std::int64_t bound,
                                      const Pair& pair);
std::vector<std::string> explain_sum(const Statement& statement, std::int64_t bound,
                                     std::int64_t sum);
// Why the pair is the solution from the first bound of its stretch on the map up to limit, and why
// it stops after the last, however far past the limit, in the same lines, under any statement
// with a bound. A statement without one, or a pair it does not allow, gets one line that says why.
std::vector<std::string> explain_life(const Statement& statement, const Pair& pair,
                                      std::int64_t limit);

}  // namespace sumprod
