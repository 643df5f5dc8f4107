// Each pair's whole life past the map's limit: its last bound against the scan there and one bound
// further, "forever" against trial division, and the pairs that last forever against the puzzle
// without a bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "bound_map.h"
#include "map_checks.h"
#include "stable.h"

namespace {

TEST(Life, EndsPastTheLimitAgreeWithTheScanAndForeverWithTrialDivision) {
  expect_lives_hold(bound_map(1000000, 2), 1000000);
}

// A pair lasts forever exactly when it is a solution of the puzzle without a
// bound (numbers from 2, distinct) whose first bound the map has reached.
TEST(Life, PairsThatLastForeverAreTheStatementPairs) {
  const int limit = 1000000;
  std::set<std::pair<std::int64_t, std::int64_t>> forever;
  std::int64_t largest_sum = 0;
  for (const StatementLife& p : bound_map(limit, 2)) {
    largest_sum = std::max(largest_sum, p.pair.x + p.pair.y);
    if (p.last.is_forever()) forever.emplace(p.pair.x, p.pair.y);
  }
  ASSERT_FALSE(forever.empty());
  std::set<std::pair<std::int64_t, std::int64_t>> stable_and_reached;
  for (const StatementPair& s : stable_solutions(largest_sum, Numbers{}, 2)) {
    // A stable solution is one at every bound from its first on: the map has
    // it exactly when that first bound is at most the limit.
    if (solution_at(limit, StatementPair{s.x, s.y})) stable_and_reached.emplace(s.x, s.y);
  }
  EXPECT_EQ(forever, stable_and_reached);
}

}  // namespace
