// The puzzle without a bound on the sum: its conditions, and the pairs that are its solutions.
#pragma once

#include <cstdint>
#include <vector>

#include "statement.h"

// Condition 1 of the sum s with no bound: s has more than one decomposition,
// and the product of each has another factor pair.
bool unbounded_condition1(std::int64_t s, const Numbers& numbers);

// Condition 2 with no bound for the decomposition (i, j) of a sum that meets
// condition 1: no other factor pair of i * j has a sum meeting condition 1.
bool unbounded_condition2(std::int64_t i, std::int64_t j, const Numbers& numbers);

// How many decompositions of w, a sum meeting condition 1, pass condition 2,
// counting no further than `most`; with exactly one, (x, y) is that one.
int unbounded_passing(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                      std::int64_t& y);

// Every solution of the puzzle without a bound whose sum is at most limit, in
// ascending order of the sum: each is the solution at every bound from some
// bound on ("stable"), where a pair that is the solution only up to some bound
// is not; worked out on `threads` threads (at least one).
std::vector<StatementPair> stable_solutions(std::int64_t limit, const Numbers& numbers,
                                            unsigned threads);

// What S is left with for a sum that meets condition 1: how many of its
// decompositions pass condition 2.
struct PassingCount {
  std::int64_t w = 0;
  std::int64_t passing = 0;
};
