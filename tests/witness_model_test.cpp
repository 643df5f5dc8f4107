// The witness model, before it is trusted at bounds no walk reaches: against the plain walks at
// small bounds and against the scan at larger ones, and its witnesses on their own.
#include "witness_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture.h"
#include "findings.h"
#include "plain.h"
#include "puzzle.h"

namespace {

struct WitnessCase {
  std::int64_t bound, i, j, a, b;
  bool witness;
};

TEST(WitnessModel, WitnessIsAnotherFactorPairBelowTheBound) {
  const WitnessCase cases[] = {
      {100, 4, 13, 2, 26, true},   // 52 = 2 * 26, sum 28
      {100, 4, 13, 26, 2, true},   // in either order
      {100, 4, 13, 4, 13, false},  // the pair itself
      {100, 4, 13, 13, 4, false},  // the pair itself, swapped
      {100, 4, 13, 1, 52, false},  // 1 is not a member
      {100, 2, 8, 4, 4, false},    // equal members
      {100, 4, 13, 3, 17, false},  // another product
      {29, 4, 13, 2, 26, true},    // sum 28 is below 29 ...
      {28, 4, 13, 2, 26, false},   // ... but not below 28
      {100, 2, 49, 7, 14, true},   // 98 = 7 * 14
      {100, 7, 14, 2, 49, true},
  };
  for (const WitnessCase& c : cases) {
    EXPECT_EQ(WitnessModel(c.bound).witness(c.i, c.j, c.a, c.b), c.witness)
        << "(" << c.a << ", " << c.b << ") for (" << c.i << ", " << c.j << ") below " << c.bound;
  }
}

TEST(WitnessModel, SameAnswersAsThePlainWalks) {
  CapturedOutput quiet;
  for (int bound : {7, 20, 66, 100, 131}) {
    SM = bound;
    WitnessModel model(bound);
    for (int w = 5; w < bound; ++w) {
      int forced = 0;
      int n = 0;
      const bool meets1 = plain::desum(w, forced, n);
      ASSERT_EQ(model.condition1(w), meets1) << w << " below " << bound;
      if (!meets1) continue;
      int x = 0;
      int y = 0;
      bool undecided = false;
      X = 0;
      Y = 0;
      const bool meets3 = plain::desum2(w, forced, n);
      EXPECT_EQ(model.condition3(w, x, y, undecided), meets3) << w << " below " << bound;
      EXPECT_FALSE(undecided);
      if (meets3) {
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(X, Y)) << w << " below " << bound;
      }
    }
  }
  // Walking only part of the decompositions leaves a true answer undecided.
  WitnessModel model(100);
  int x = 0;
  int y = 0;
  bool undecided = false;
  EXPECT_FALSE(model.condition3(17, x, y, undecided, 6));
  EXPECT_TRUE(undecided);
  EXPECT_TRUE(model.condition3(17, x, y, undecided, 7));
  EXPECT_FALSE(undecided);
}

TEST(WitnessModel, SameFindingsAsTheScan) {
  for (int bound : {1000, 1686, 5001, 20011, 100003}) {
    WitnessModel model(bound);
    std::vector<Finding> found;
    for (int w = 5; w < bound; ++w) {
      if (!model.condition1(w)) continue;
      Finding f;
      f.w = w;
      bool undecided = false;
      int x = 0;
      int y = 0;
      f.condition3 = model.condition3(w, x, y, undecided);
      f.pair = {x, y};
      found.push_back(f);
    }
    EXPECT_EQ(first_difference(scan_findings(bound), found), "") << "bound " << bound;
  }
}

}  // namespace
