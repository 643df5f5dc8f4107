// Slow checks of the map of every bound: both ends of every stretch up to 10^7, the counts of
// solutions at 10^7, 10^8 and 2^31 - 1, and the scan at bounds drawn across the whole range.
#include <gtest/gtest.h>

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

int lasting(const std::vector<MapPair>& map) {
  int n = 0;
  for (const MapPair& p : map) n += p.lasting ? 1 : 0;
  return n;
}

TEST(Map10000000, EveryEndAndTheCount) {
  const std::vector<MapPair> map = bound_map(10000000);
  EXPECT_EQ(lasting(map), 135);
  for (const MapPair& p : map) {
    EXPECT_TRUE(solution_at(p.from, p)) << describe(p);
    EXPECT_FALSE(solution_at(p.from - 1, p)) << describe(p);
    EXPECT_TRUE(solution_at(p.to, p)) << describe(p);
    if (!p.lasting) {
      EXPECT_FALSE(solution_at(p.to + 1, p)) << describe(p);
    }
  }
}

TEST(Map100000000, Count) { EXPECT_EQ(lasting(bound_map(100000000)), 343); }

TEST(Map2147483647, CountAndTheScanAtBoundsDrawnAcrossTheRange) {
  const std::vector<MapPair> map = bound_map(2147483647);
  EXPECT_EQ(lasting(map), 833);
  // Drawn evenly on a log scale from 10^4, so that every order of magnitude
  // is as likely; SUMPROD_SEED draws others.
  const char* seed_text = std::getenv("SUMPROD_SEED");
  const auto seed =
      static_cast<std::uint32_t>(seed_text ? std::strtoul(seed_text, nullptr, 10) : 20261214);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> exponent(4.0, std::log10(2147483647.0));
  std::vector<int> bounds;
  for (int k = 0; k < 4; ++k) bounds.push_back(static_cast<int>(std::pow(10.0, exponent(random))));
  for (int bound : bounds) {
    Pairs expected;
    for (const Finding& f : scan_findings(bound)) {
      if (f.condition3) expected.emplace_back(f.x, f.y);
    }
    Pairs actual;
    for (const MapPair& p : map) {
      if (p.from <= bound && bound <= p.to) actual.emplace_back(p.x, p.y);
    }
    EXPECT_EQ(actual, expected) << "bound " << bound << ", seed " << seed;
  }
}

}  // namespace
