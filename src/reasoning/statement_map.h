// Every statement with a bound, over every bound and at one: the map of the bounds at which each
// pair is the solution, a pair's own lives on it, and the solutions at one bound.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "lives.h"
#include "statement.h"
#include "threads.h"

// The map of every bound from the statement's smallest to limit: each stretch of bounds at which a
// pair is the solution, ordered by the pair's sum and then by its first bound, with the last bound
// of a stretch still open at the limit however far past it; and the stretches of bounds with the
// same number of solutions. Worked out from the thresholds of each sum at the limit
// (statement_map.cpp), not bound by bound.
struct StatementMap {
  std::vector<StatementLife> lives;
  std::vector<StatementStretch> stretches;
};
// progress, when given, hears now and then the share of the work done, from 0 to 1, on the
// calling thread; threads: how many worker threads (0 works on the calling thread alone). heard,
// when given, hears the lives on the calling thread as soon as they are final, block after block
// in the map's order: with a bound on the sum as the sums are settled, with one on each number all
// at the end; either may throw to end the map.
using LivesHeard = std::function<void(const std::vector<StatementLife>& lives)>;
StatementMap statement_map(const Statement& statement, std::int64_t limit,
                           const std::function<void(double share)>& progress = {},
                           unsigned threads = available_processors(), const LivesHeard& heard = {});

// The stretches of bounds from the statement's smallest to limit (at most largest_map_limit()) at
// which the pair is the solution, as statement_map() has them, worked out for the pair's sum
// alone, in milliseconds: none for a pair the statement does not allow.
std::vector<StatementLife> statement_pair_lives(const Statement& statement, std::int64_t limit,
                                                const StatementPair& pair);

// The solutions of the statement at one bound, in ascending order of the sum: those of its
// StatementScan (statement_scan.h), with `threads` worker threads (0: the calling thread alone).
std::vector<StatementPair> statement_solutions(const Statement& statement, std::int64_t bound,
                                               unsigned threads = available_processors());
