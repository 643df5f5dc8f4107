// The map of every bound against the scan at each bound, the thresholds against trial division,
// and the published facts about when solutions appear and vanish.
#include "bound_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "findings.h"
#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "map_checks.h"
#include "thresholds.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// The solutions the scan finds at bound, in order of the sum.
Pairs scan_solutions(int bound) {
  Pairs out;
  if (bound <= 5) return out;
  for (const Finding& f : scan_findings(bound, 0)) {
    if (f.condition3) {
      out.emplace_back(static_cast<int>(f.pair.x), static_cast<int>(f.pair.y));
    }
  }
  return out;
}

// The solutions the map says there are at bound, in order of the sum.
Pairs map_solutions(const std::vector<StatementLife>& map, int bound) {
  Pairs out;
  for (const StatementLife& p : map) {
    if (p.from <= bound && bound <= p.to) out.emplace_back(p.pair.x, p.pair.y);
  }
  return out;
}

// The smallest sum of a factor pair of i * j other than (i, j), by trial
// division; 0 when there is none.
std::int64_t least_other_sum(std::int64_t i, std::int64_t j) {
  const std::int64_t n = i * j;
  std::int64_t least = 0;
  for (std::int64_t d = 2; d * d < n; ++d) {
    if (n % d == 0 && d != i && (least == 0 || d + n / d < least)) least = d + n / d;
  }
  return least;
}

// The first bound at which s meets condition 1, straight from its meaning:
// past s, and past the least other sum of every decomposition, none of which
// may be a lone factor pair. 0 when there is no such bound.
std::int64_t condition1_from_by_trial(std::int64_t s) {
  std::int64_t most = s;
  for (std::int64_t i = 2; i < s - i; ++i) {
    const std::int64_t least = least_other_sum(i, s - i);
    if (least == 0) return 0;
    most = std::max(most, least);
  }
  return s >= 5 ? most + 1 : 0;
}

// R(s) through the console's engine, one set of thresholds asked about every sum.
struct ConsoleThresholds {
  explicit ConsoleThresholds(const Knowledge& k) : puzzle(k, scratch), walk(puzzle) {}
  Knowledge::Scratch scratch;
  KnowledgePuzzle puzzle;
  Thresholds<KnowledgePuzzle> walk;
};

TEST(Thresholds, Condition1FromAgreesWithTrialDivision) {
  const Knowledge k(1 << 20);
  // Every sum up to 2000, then every 101st sum up to 10 000.
  ConsoleThresholds thresholds(k);
  for (std::int64_t s = 5; s < 10000; s += s < 2000 ? 1 : 101) {
    const std::int64_t expected = condition1_from_by_trial(s);
    const std::int64_t actual = thresholds.walk.condition1_from(s);
    if (expected == 0) {
      EXPECT_GT(actual, k.bound()) << s;
    } else {
      EXPECT_EQ(actual, expected) << s;
    }
  }
}

TEST(Thresholds, Condition1FromAgreesWithConditionOneAtEveryBound) {
  // Condition 1 holds at B exactly from the threshold on.
  const Knowledge large(1 << 20);
  ConsoleThresholds thresholds(large);
  for (int bound = 6; bound <= 1500; ++bound) {
    const Knowledge k(bound);
    for (int s = 5; s < bound; ++s) {
      ASSERT_EQ(k.condition1(s), thresholds.walk.condition1_from(s) <= bound)
          << "s = " << s << ", bound " << bound;
    }
  }
}

// The map up to 20 000, settled once for every slice of bounds.
const std::vector<StatementLife>& map_to_20000() {
  static const std::vector<StatementLife> map = bound_map(20000, 2);
  return map;
}

class EveryBound : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryBound, MapAgreesWithTheScan) {
  for (int bound = GetParam().first; bound < GetParam().second; ++bound) {
    ASSERT_EQ(map_solutions(map_to_20000(), bound), scan_solutions(bound)) << "bound " << bound;
  }
}

// Slices of about equal work, each a test of its own that CTest can run beside the others.
INSTANTIATE_TEST_SUITE_P(Slices, EveryBound,
                         ::testing::Values(std::make_pair(0, 7000), std::make_pair(7000, 10500),
                                           std::make_pair(10500, 13000),
                                           std::make_pair(13000, 15000),
                                           std::make_pair(15000, 16800),
                                           std::make_pair(16800, 18500),
                                           std::make_pair(18500, 20001)));

TEST(Ends, EveryEndUpTo1000000) { expect_ends_hold(bound_map(1000000, 2), 1000000); }

TEST(Facts, WhenTheFirstSolutionsComeAndGo) {
  const std::vector<StatementLife> map = bound_map(6000, 0);
  // x, y, from, to; 6000 means still a solution at the limit.
  const std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t> expected[] = {
      {4, 13, 66, 6000},     {4, 61, 1686, 6000},  {16, 73, 1971, 6000},
      {16, 111, 2523, 6000}, {67, 82, 4722, 5486},
  };
  ASSERT_EQ(map.size(), std::size(expected));
  for (std::size_t k = 0; k < map.size(); ++k) {
    const auto [x, y, from, to] = expected[k];
    EXPECT_EQ(std::make_tuple(map[k].pair.x, map[k].pair.y, map[k].from, map[k].to),
              std::make_tuple(x, y, from, to))
        << describe(map[k]);
  }
}

TEST(Facts, SolutionsAt100000) {
  int lasting = 0;
  for (const StatementLife& p : bound_map(100000)) lasting += p.lasting ? 1 : 0;
  EXPECT_EQ(lasting, 18);
}

TEST(Stretches, CoverEveryBoundWithTheCountOfSolutions) {
  const std::vector<StatementLife> map = bound_map(6000, 0);
  const std::vector<std::tuple<int, int, int>> expected = {
      {6, 65, 0},      {66, 1685, 1},   {1686, 1970, 2}, {1971, 2522, 3},
      {2523, 4721, 4}, {4722, 5486, 5}, {5487, 6000, 4},
  };
  std::vector<std::tuple<int, int, int>> actual;
  for (const StatementStretch& s : stretches_of(map, 6, 6000))
    actual.emplace_back(s.from, s.to, s.solutions);
  EXPECT_EQ(actual, expected);
  // Below the first solution and at tiny limits.
  EXPECT_EQ(stretches_of(map, 6, 5).size(), 0U);
  ASSERT_EQ(stretches_of(bound_map(65), 6, 65).size(), 1U);
  EXPECT_EQ(stretches_of(bound_map(65), 6, 65)[0].solutions, 0);
  EXPECT_EQ(stretches_of(bound_map(66), 6, 66).back().from, 66);
}

TEST(BoundMap, SameMapOnAnyNumberOfThreadsAndStopsEarly) {
  const std::vector<StatementLife> alone = bound_map(300000, 0);
  const std::vector<StatementLife> two = bound_map(300000, 2);
  ASSERT_EQ(alone.size(), two.size());
  for (std::size_t k = 0; k < alone.size(); ++k) EXPECT_EQ(describe(alone[k]), describe(two[k]));
  // Dropped after its first block, with the workers still busy on the next ones: the engine
  // stops each at the sum it is at (its own test counts them), and the map lets go of
  // everything (the sanitized build tells).
  auto map = std::make_unique<BoundMap>(2147483647, 2);
  std::vector<StatementLife> block;
  ASSERT_TRUE(map->next(block));
  EXPECT_GT(map->progress(), 0.0);
  EXPECT_LT(map->progress(), 0.01);
  map.reset();
}

}  // namespace
