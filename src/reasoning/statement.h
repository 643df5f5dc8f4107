// One statement of the puzzle as one value: the numbers it allows (from 2 or 3, equal or not) and
// what bounds them (their sum, each of them, or nothing).
#pragma once

#include <cstdint>

#include "bounds.h"

// Which pairs the puzzle allows: both numbers from `lowest` on (2 or 3), and whether the two may
// be equal.
struct Numbers {
  int lowest = 2;
  bool equal = false;
};

// Two numbers x <= y: a pair of the puzzle, a decomposition of a sum, or a factor pair of a
// product; (0, 0) when absent. The one pair type of the reasoning's questions and answers.
struct StatementPair {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const StatementPair& o) const { return x == o.x && y == o.y; }
};

// What bounds the pairs. With kSum the pairs have x + y < SM, as in the console program; with kEach
// both numbers are at most M ("two numbers between 2 and 99" is kEach with M = 99); with kNone
// nothing does, the puzzle without a bound.
enum class BoundKind { kSum, kEach, kNone };

// A statement of the puzzle. The default is the console program's: two distinct numbers greater
// than one whose sum is below SM.
struct Statement {
  int lowest = 2;      // the least number allowed: 2 or 3
  bool equal = false;  // whether the two numbers may be equal
  BoundKind bound = BoundKind::kSum;

  Numbers numbers() const { return Numbers{lowest, equal}; }
  constexpr bool is_console() const { return lowest == 2 && !equal && bound == BoundKind::kSum; }

  // Whether the statement at the given bound (SM for kSum, M for kEach, ignored for kNone) allows
  // the pair x <= y.
  constexpr bool allows(std::int64_t x, std::int64_t y, std::int64_t limit) const {
    if (x < lowest || y < x || (x == y && !equal)) return false;
    // y < limit - x is x + y < limit without its overflow past 64 bits.
    return bound == BoundKind::kSum ? y < limit - x : bound == BoundKind::kEach ? y <= limit : true;
  }

  // The least bound at which the pair x <= y is allowed (the pair must be allowed with no bound):
  // x + y + 1 for kSum, y for kEach. A bound only adds pairs as it grows.
  constexpr std::int64_t first_bound(std::int64_t x, std::int64_t y) const {
    return bound == BoundKind::kSum ? x + y + 1 : y;
  }

  // The least sum with a decomposition: 2 + 3 = 5 for the console's.
  constexpr std::int64_t smallest_sum() const { return 2 * lowest + (equal ? 0 : 1); }

  // The limits every front end accepts under the statement, named here alone. The least, for the
  // map's limit and an explanation's bound alike, is the least bound at which some sum has a
  // decomposition: 2 + 3 + 1 = 6 for the console's.
  constexpr std::int64_t smallest_bound() const {
    return first_bound(lowest, equal ? lowest : lowest + 1);
  }
  // The largest limit of the map, the same under every statement: every map answers the puzzle
  // at its limit with the console's tables, on two cores some 21 s and 150 MB at
  // M = 2147483647 with a bound on each number.
  constexpr std::int64_t largest_map_limit() const { return bounds::kLargestBound; }
  // The largest bound of an explanation, the same under every statement: an explanation
  // factorises the few numbers it meets as it meets them.
  constexpr std::int64_t largest_explained_bound() const { return bounds::kLargestBound; }
  // The largest bound at which the page answers the whole puzzle, the console's under every
  // statement, all through the console's engine: some 26 s and 135 MB at M = 2147483647 on one
  // core here.
  constexpr std::int64_t largest_solved_bound() const { return bounds::kLargestBound; }

  // The decompositions (x, s - x) of the sum s that the statement allows at a bound run from
  // x = first_member to x = last_member, none when the last is below the first: with a bound M on
  // each number the larger member s - x is at most M, and past the largest sum last_member is 0.
  constexpr std::int64_t first_member(std::int64_t s, std::int64_t limit) const {
    return bound == BoundKind::kEach && s - limit > lowest ? s - limit : lowest;
  }
  constexpr std::int64_t last_member(std::int64_t s, std::int64_t limit) const {
    if (bound != BoundKind::kNone && s > largest_sum(limit)) return 0;
    return equal ? s / 2 : (s - 1) / 2;
  }

  // The largest member and the largest sum at a bound.
  constexpr std::int64_t largest_member(std::int64_t limit) const {
    return bound == BoundKind::kSum ? limit - 1 - lowest : limit;
  }
  constexpr std::int64_t largest_sum(std::int64_t limit) const {
    return bound == BoundKind::kSum ? limit - 1 : 2 * limit - (equal ? 0 : 1);
  }
};

// The console's limits are the domain's.
static_assert(Statement{}.smallest_bound() == bounds::kSmallestBound &&
                  Statement{}.smallest_sum() == bounds::kSmallestSum,
              "the console's statement starts where the domain does");
