// Slow checks of the map of every bound: both ends of every stretch up to 10^7, the counts of
// solutions at 10^7, 10^8 and 2^31 - 1, and the scan at bounds drawn across the whole range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bound_map.h"
#include "findings.h"
#include "knowledge.h"
#include "map_checks.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

int lasting(const std::vector<StatementLife>& map) {
  int n = 0;
  for (const StatementLife& p : map) n += p.lasting ? 1 : 0;
  return n;
}

// Bounds drawn evenly on a log scale, so that every order of magnitude is as
// likely: four from 10^4, and one from the top decade, past 10^9, where the
// tables are largest.
std::vector<int> drawn_bounds(std::uint32_t seed) {
  std::mt19937 random(seed);
  const double top = std::log10(2147483647.0);
  auto draw = [&random, top](double from) {
    const double power = std::pow(10.0, std::uniform_real_distribution<double>(from, top)(random));
    return static_cast<int>(std::min(power, 2147483647.0));
  };
  std::vector<int> bounds;
  for (int k = 0; k < 4; ++k) bounds.push_back(draw(4.0));
  bounds.push_back(draw(9.0));
  return bounds;
}

TEST(Map10000000, EveryEndAndTheCount) {
  const std::vector<StatementLife> map = bound_map(10000000);
  EXPECT_EQ(lasting(map), 135);
  expect_ends_hold(map, 10000000);
  expect_lives_hold(map, 10000000);
}

// 343 pairs still a solution at 10^8, 271 of them for every larger bound.
TEST(Map100000000, CountAndLives) {
  const std::vector<StatementLife> map = bound_map(100000000);
  EXPECT_EQ(lasting(map), 343);
  EXPECT_EQ(std::count_if(map.begin(), map.end(),
                          [](const StatementLife& p) { return p.last.is_forever(); }),
            271);
  expect_lives_hold(map, 100000000);
}

TEST(Map2147483647, CountAndTheScanAtBoundsDrawnAcrossTheRange) {
  const std::vector<StatementLife> map = bound_map(2147483647);
  EXPECT_EQ(lasting(map), 833);
  const char* seed_text = std::getenv("SUMPROD_SEED");
  const auto seed =
      static_cast<std::uint32_t>(seed_text ? std::strtoul(seed_text, nullptr, 10) : 20261214);
  for (int bound : drawn_bounds(seed)) {
    Pairs expected;
    for (const Finding& f : scan_findings(bound)) {
      if (f.condition3) {
        expected.emplace_back(static_cast<int>(f.pair.x), static_cast<int>(f.pair.y));
      }
    }
    Pairs actual;
    for (const StatementLife& p : map) {
      if (p.from <= bound && bound <= p.to) actual.emplace_back(p.pair.x, p.pair.y);
    }
    EXPECT_EQ(actual, expected) << "bound " << bound << ", seed " << seed;
  }
}

}  // namespace
