// Large bounds, where no plain walk finishes: published solutions of the puzzle, and an
// independent divisor-counting model of conditions 1 to 3.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "findings.h"
#include "knowledge.h"
#include "puzzle.h"
#include "scan.h"
#include "trial_division.h"

namespace {

struct Summary {
  std::vector<std::pair<int, int>> solutions;
  int condition1_sums = 0;
};

// What the dialogue's scan finds for bound, without its texts.
Summary summarize(int bound, unsigned threads) {
  Summary result;
  for (const Finding& f : scan_findings(bound, threads)) {
    ++result.condition1_sums;
    if (f.condition3) {
      result.solutions.emplace_back(static_cast<int>(f.pair.x), static_cast<int>(f.pair.y));
    }
  }
  return result;
}

TEST(PublishedFacts, FourAndThirteenAloneFrom66To1685) {
  for (int bound = 5; bound <= 1685; ++bound) {
    const auto expected = bound >= 66 ? std::vector<std::pair<int, int>>{{4, 13}}
                                      : std::vector<std::pair<int, int>>{};
    // Mostly inside next(), and every tenth bound on worker threads.
    ASSERT_EQ(summarize(bound, bound % 10 == 0 ? 2 : 0).solutions, expected) << bound;
  }
}

struct Fact {
  int bound;
  std::size_t solutions;
  std::pair<int, int> last;
  int condition1_sums;  // 0 where no figure is published
};

TEST(PublishedFacts, SolutionsAtLargerBounds) {
  const Fact facts[] = {
      {1686, 2, {4, 61}, 0},
      {1971, 3, {16, 73}, 0},
      {5000, 5, {67, 82}, 0},
      {10000, 10, {32, 311}, 0},
      // Past 92 682 products leave the 32-bit range.
      {100000, 18, {404, 503}, 16930},
  };
  for (const Fact& f : facts) {
    const Summary s = summarize(f.bound, 2);
    EXPECT_EQ(s.solutions.size(), f.solutions) << f.bound;
    if (!s.solutions.empty()) {
      EXPECT_EQ(s.solutions.back(), f.last) << f.bound;
    }
    if (f.condition1_sums != 0) {
      EXPECT_EQ(s.condition1_sums, f.condition1_sums) << f.bound;
    }
  }
}

TEST(LargestBound, SmallSumsAnswerAsWithoutAnyBound) {
  // While a product 2k stays below 2^32 it has the factor pair (2, k) below
  // this bound, so for sums up to 2^17 condition 1 holds exactly when s is odd
  // and s - 2 is not prime, as in the puzzle without a bound.
  std::vector<std::int64_t> expected;
  for (int w = 5; w < 20000; ++w) {
    if (w % 2 == 1 && !trial::is_prime(w - 2)) expected.push_back(w);
  }
  std::vector<Finding> found;
  {
    // Only the first blocks: the scan stops when it goes.
    Scan scan(INT_MAX);
    std::vector<Finding> block;
    while ((found.empty() || found.back().w < 20000) && scan.next(block)) {
      found.insert(found.end(), block.begin(), block.end());
    }
  }
  std::vector<std::int64_t> sums;
  for (const Finding& f : found) {
    if (f.w < 20000) sums.push_back(f.w);
  }
  EXPECT_EQ(sums, expected);
  ASSERT_GE(found.size(), 2u);
  ASSERT_EQ(found[1].w, 17);
  EXPECT_TRUE(found[1].condition3);
  EXPECT_EQ(found[1].pair, (StatementPair{4, 13}));
  // The five tests called directly at the same bound.
  SM = INT_MAX;
  int forced = -1;
  int n = -1;
  EXPECT_TRUE(desum(101, forced, n));
  EXPECT_EQ(n, 49);
}

TEST(Tables, Condition1FromTheTablesAsWorkedOutAfresh) {
  // Bounds whose last useful sum falls just past one chunk, and one with three chunks.
  for (int bound : {4194301, 4194304, 4194311, 10000000}) {
    Knowledge filled(bound);
    // In two steps, as the scan grows them.
    filled.fill_tables(1);
    filled.fill_tables(filled.chunks());
    // Otherwise both would work every answer out afresh.
    ASSERT_EQ(filled.filled_chunks(), filled.chunks()) << bound;
    const Knowledge direct(bound);
    // Sums on each side of every chunk's edge, of half the bound and of the last useful sum.
    std::vector<std::int64_t> centres = {bound / 2, filled.last_useful_sum()};
    for (std::int64_t c = 1; c <= filled.chunks(); ++c) centres.push_back(c * Knowledge::kChunk);
    for (std::int64_t centre : centres) {
      for (std::int64_t s = centre - 300; s < centre + 300 && s < bound; ++s) {
        EXPECT_EQ(filled.condition1(s), direct.condition1(s)) << s << " below " << bound;
      }
    }
  }
}

struct FillStep {
  std::int64_t asked;
  std::int64_t filled;              // chunks filled afterwards
  std::vector<std::size_t> rounds;  // jobs in each round run side by side
};

TEST(Tables, EachChunkFilledOnceAndNeverUnfilled) {
  Knowledge k(10000000);
  ASSERT_EQ(k.chunks(), 3);
  EXPECT_EQ(k.filled_chunks(), 0);
  std::vector<std::size_t> rounds;
  const SideBySide counted = [&rounds](std::vector<std::function<void()>>& jobs) {
    rounds.push_back(jobs.size());
    one_after_another(jobs);
  };
  const FillStep steps[] = {
      {1, 1, {1, 1}},  // primality, then condition 1, of chunk 0
      {1, 1, {}},      // nothing left to fill
      {0, 1, {}},      // never shrinks
      {5, 3, {2, 2}},  // only the chunks there are
      {3, 3, {}},
  };
  for (const FillStep& step : steps) {
    rounds.clear();
    k.fill_tables(step.asked, counted);
    EXPECT_EQ(k.filled_chunks(), step.filled) << "asked " << step.asked;
    EXPECT_EQ(rounds, step.rounds) << "asked " << step.asked;
  }
}

// An independent model: factor pairs counted by trial division, no shortcut.
class DivisorModel {
 public:
  explicit DivisorModel(int bound) : bound_(bound) {}

  // The factor pairs (d, n / d), 2 <= d < n / d, whose sum is below the bound.
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs(std::int64_t n) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> found;
    for (std::int64_t d = 2; d * d < n; ++d) {
      if (n % d == 0 && d + n / d < bound_) found.emplace_back(d, n / d);
    }
    return found;
  }

  bool condition1(std::int64_t s) const {
    for (std::int64_t i = 2; i < s - i; ++i) {
      if ((trial::is_prime(i) && trial::is_prime(s - i)) || pairs(i * (s - i)).size() == 1) {
        return false;
      }
    }
    return true;
  }

 private:
  std::int64_t bound_;
};

TEST(DivisorModel, AgreesOnEverySumAndProduct) {
  for (int bound : {1000, 1201, 1686, 2003, 3001}) {
    const DivisorModel model(bound);
    std::vector<bool> meets1(static_cast<std::size_t>(bound), false);
    for (int s = 5; s < bound; ++s) meets1[static_cast<std::size_t>(s)] = model.condition1(s);
    // Condition 3 for each sum meeting condition 1, with condition 2 from the model.
    std::vector<Finding> expected;
    for (int s = 5; s < bound; ++s) {
      if (!meets1[static_cast<std::size_t>(s)]) continue;
      Finding f;
      f.w = s;
      int passing = 0;
      for (int i = 2; i < s - i; ++i) {
        int meeting = 0;
        for (const auto& [d, e] : model.pairs(std::int64_t{i} * (s - i))) {
          if (meets1[static_cast<std::size_t>(d + e)]) ++meeting;
        }
        if (meeting != 1) continue;
        ++passing;
        f.pair = {i, s - i};
      }
      f.condition3 = passing == 1;
      expected.push_back(f);
    }
    EXPECT_EQ(first_difference(scan_findings(bound), expected), "") << "bound " << bound;
    // The knowledge without its tables, working out every answer afresh.
    const Knowledge direct(bound);
    for (int s = 5; s < bound; ++s) {
      EXPECT_EQ(direct.condition1(s), meets1[static_cast<std::size_t>(s)])
          << s << " below " << bound;
    }
    for (const Finding& f : expected) {
      Finding g;
      g.w = f.w;
      int x = 0;
      int y = 0;
      g.condition3 = direct.condition3(f.w, x, y);
      g.pair = {x, y};
      EXPECT_TRUE(same_finding(g, f)) << describe(g) << " below " << bound;
    }
  }
}

}  // namespace
