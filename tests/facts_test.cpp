// Large bounds, where no plain walk finishes: published solutions of the puzzle, and an
// independent divisor-counting model of conditions 1 and 2.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "puzzle.h"
#include "scan.h"

namespace {

struct Scan {
  std::vector<std::pair<int, int>> solutions;
  int condition1_sums = 0;
};

// The dialogue's scan for bound, without its texts.
Scan scan(int bound) {
  SM = bound;
  Scan result;
  for (int w = 5; w < bound; ++w) {
    if (!meets_condition1(w)) continue;
    ++result.condition1_sums;
    if (meets_condition3(w)) result.solutions.emplace_back(X, Y);
  }
  return result;
}

TEST(PublishedFacts, FourAndThirteenAloneFrom66To1685) {
  for (int bound = 5; bound <= 1685; ++bound) {
    const auto expected = bound >= 66 ? std::vector<std::pair<int, int>>{{4, 13}}
                                      : std::vector<std::pair<int, int>>{};
    ASSERT_EQ(scan(bound).solutions, expected) << bound;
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
    const Scan s = scan(f.bound);
    EXPECT_EQ(s.solutions.size(), f.solutions) << f.bound;
    if (!s.solutions.empty()) {
      EXPECT_EQ(s.solutions.back(), f.last) << f.bound;
    }
    if (f.condition1_sums != 0) {
      EXPECT_EQ(s.condition1_sums, f.condition1_sums) << f.bound;
    }
  }
}

bool is_prime(std::int64_t p) {
  for (std::int64_t d = 2; d * d <= p; ++d) {
    if (p % d == 0) return false;
  }
  return p >= 2;
}

TEST(LargestBound, SmallSumsAnswerAsWithoutAnyBound) {
  // While a product 2k stays below 2^32 it has the factor pair (2, k) below
  // this bound, so for sums up to 2^17 condition 1 holds exactly when s is odd
  // and s - 2 is not prime, as in the puzzle without a bound.
  SM = INT_MAX;
  for (int w = 5; w < 20000; ++w) {
    ASSERT_EQ(meets_condition1(w), w % 2 == 1 && !is_prime(w - 2)) << w;
  }
  EXPECT_TRUE(meets_condition3(17));
  EXPECT_EQ(std::make_pair(X, Y), std::make_pair(4, 13));
  int forced = -1;
  int n = -1;
  EXPECT_TRUE(desum(101, forced, n));
  EXPECT_EQ(n, 49);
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
      if ((is_prime(i) && is_prime(s - i)) || pairs(i * (s - i)).size() == 1) return false;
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
    SM = bound;
    for (int s = 5; s < bound; ++s) {
      meets1[static_cast<std::size_t>(s)] = model.condition1(s);
      ASSERT_EQ(meets_condition1(s), meets1[static_cast<std::size_t>(s)])
          << s << " below " << bound;
    }
    // Condition 3 for each sum meeting condition 1, with condition 2 from the model.
    for (int s = 5; s < bound; ++s) {
      if (!meets1[static_cast<std::size_t>(s)]) continue;
      int passing = 0;
      for (int i = 2; i < s - i; ++i) {
        int meeting = 0;
        for (const auto& [d, e] : model.pairs(std::int64_t{i} * (s - i))) {
          if (meets1[static_cast<std::size_t>(d + e)]) ++meeting;
        }
        if (meeting == 1) ++passing;
      }
      EXPECT_EQ(meets_condition3(s), passing == 1) << s << " below " << bound;
    }
  }
}

}  // namespace
