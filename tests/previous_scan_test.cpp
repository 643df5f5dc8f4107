// The scan against the previous release's fast scan, kept in tests/arithmetic: every finding,
// at bounds from a thousand to a few hundred thousand, on worker threads and without them.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "findings.h"

namespace {

class SameFindingsAsThePreviousScan : public ::testing::TestWithParam<int> {};

TEST_P(SameFindingsAsThePreviousScan, OnWorkerThreads) {
  const int bound = GetParam();
  EXPECT_EQ(first_difference(scan_findings(bound, 2), previous_findings(bound)), "")
      << "bound " << bound;
}

// Odd and even bounds, a power of two, and bounds on each side of 92 682, from
// where products leave 32 bits.
INSTANTIATE_TEST_SUITE_P(Bounds, SameFindingsAsThePreviousScan,
                         ::testing::Values(1000, 4999, 65536, 100000, 250001, 300000));

TEST(SameFindingsAsThePreviousScan, AtEveryBoundUpTo2000) {
  // Where the smallest prime past half the bound falls changes with every bound.
  for (int bound = 0; bound <= 2000; ++bound) {
    ASSERT_EQ(first_difference(scan_findings(bound, 0), previous_findings(bound)), "")
        << "bound " << bound;
  }
  for (int bound : {INT_MIN, -1}) EXPECT_TRUE(scan_findings(bound).empty()) << bound;
}

TEST(SameFindingsAsThePreviousScanInsideNext, AndWithOneThread) {
  const int bound = 100000;
  const std::vector<Finding> expected = previous_findings(bound);
  EXPECT_EQ(first_difference(scan_findings(bound, 0), expected), "") << "no worker thread";
  EXPECT_EQ(first_difference(scan_findings(bound, 1), expected), "") << "one worker thread";
}

}  // namespace
