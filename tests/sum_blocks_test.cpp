// The block engine under the scan and the map: which sums it walks, how far it runs ahead with no
// worker threads, how it stops when dropped, and the progress it reports.
#include "sum_blocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "scan.h"

namespace {

// How many sums the engine has asked about so far, and how many it told to fail condition 3.
std::int64_t asked = 0;
std::int64_t told_fail3 = 0;

// Every sum it is asked about, as it is; a sum told to fail condition 3 must fail it.
std::optional<std::int64_t> the_sum(const Knowledge& k, std::int64_t w, bool fails3,
                                    Knowledge::Scratch& scratch) {
  ++asked;
  int x = 0;
  int y = 0;
  if (fails3) {
    ++told_fail3;
    EXPECT_GE(k.passing_decompositions(w, x, y, scratch), 2) << w;
  }
  return w;
}

TEST(SumBlocks, WalksEverySumMeetingCondition1OnceInOrderAndNoFurtherAheadThanOneBlockAlone) {
  asked = 0;
  told_fail3 = 0;
  SumBlocks<std::int64_t, Knowledge::Scratch, the_sum> blocks(100000, 0);
  const Knowledge k(100000);
  std::vector<std::int64_t> block;
  ASSERT_TRUE(blocks.next(block));
  ASSERT_FALSE(block.empty());
  // With no threads only the block handed back has been worked out.
  EXPECT_EQ(asked, static_cast<std::int64_t>(block.size()));
  std::int64_t expected = 5;
  std::int64_t handed = 0;
  do {
    for (std::int64_t w : block) {
      while (expected < 100000 && !k.condition1(expected)) expected += 2;
      ASSERT_EQ(w, expected);
      expected += 2;
    }
    handed += static_cast<std::int64_t>(block.size());
    EXPECT_EQ(asked, handed);
  } while (blocks.next(block));
  // Up to p + 1 = 50021 + 1, the last sum that can meet condition 1.
  while (expected < 100000 && !k.condition1(expected)) expected += 2;
  EXPECT_EQ(expected, 100001);
  EXPECT_EQ(handed, 16930);  // the published count below 100 000
  // Most sums are told at once; the others are left to the scan's own walk.
  EXPECT_GT(told_fail3, handed / 2);
  EXPECT_LT(told_fail3, handed);
}

// Sums asked about by the workers, and those asked about once the engine was being dropped.
std::atomic<std::int64_t> asked_by_workers{0};
std::atomic<std::int64_t> asked_while_dropped{0};
std::atomic<bool> dropping{false};

// Each sum as it is, slowly enough that the blocks in flight are still running when the first
// is handed back.
std::optional<std::int64_t> the_sum_slowly(const Knowledge&, std::int64_t w, bool,
                                           Knowledge::Scratch&) {
  ++asked_by_workers;
  if (dropping) ++asked_while_dropped;
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  return w;
}

TEST(SumBlocks, DroppedWhileItsWorkersRunEachAsksAboutNoFurtherSum) {
  constexpr unsigned kThreads = 2;
  auto blocks = std::make_unique<SumBlocks<std::int64_t, Knowledge::Scratch, the_sum_slowly>>(
      2147483647, kThreads);
  std::vector<std::int64_t> block;
  ASSERT_TRUE(blocks->next(block));
  const std::int64_t handed = static_cast<std::int64_t>(block.size());
  dropping = true;
  blocks.reset();
  // A worker may have read that it should go on just before the drop: one sum each at most.
  EXPECT_LE(asked_while_dropped, kThreads);
  // The next blocks were under way, or the drop would show nothing.
  EXPECT_GT(asked_by_workers - asked_while_dropped, handed);
}

// The progress after each block of a scan, with the share of the sums handed
// back at the same time.
struct Step {
  double progress;
  double sums;
};

std::vector<Step> steps_of_a_scan(int bound) {
  Scan scan(bound, 0);
  std::vector<Step> steps;
  std::vector<Finding> block;
  const auto last_useful_sum = static_cast<double>(Knowledge(bound).last_useful_sum());
  while (scan.next(block)) {
    // The sums of a block that meet condition 1 end below its last sum.
    const double handed = block.empty() ? 0.0 : static_cast<double>(block.back().w);
    steps.push_back({scan.progress(), handed / last_useful_sum});
  }
  return steps;
}

TEST(SumBlocks, ProgressWeighsTheTablesAndTheSumsByTheirCost) {
  // 10^7: the tables (three chunks, grown whole with the first block) are
  // about 15 % of the work by the cost model.
  const std::vector<Step> steps = steps_of_a_scan(10000000);
  ASSERT_GT(steps.size(), 10U);
  for (std::size_t k = 1; k < steps.size(); ++k) {
    ASSERT_GE(steps[k].progress, steps[k - 1].progress) << k;
  }
  EXPECT_EQ(steps.back().progress, 1.0);
  // After the first block the tables are done and next to no sum is: the
  // share of the sums would say 0.
  EXPECT_GT(steps.front().progress, 0.05);
  EXPECT_LT(steps.front().sums, 0.001);
  // Halfway through the sums more than half the work is done: the tables, and
  // the cheaper half of the blocks.
  for (const Step& step : steps) {
    if (step.sums >= 0.5) {
      EXPECT_GT(step.progress, step.sums + 0.02);
      break;
    }
  }
}

}  // namespace
