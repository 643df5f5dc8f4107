// The puzzle without a bound against its definition worked out by trial division, for both lowest
// numbers and both rules on equal numbers, and the published count of its solutions.
#include "stable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "unbounded_sums.h"

namespace {

// The puzzle without a bound exactly as it is put, every question answered by
// walking pairs and dividing; nothing of the program's shortcuts.
class Definition {
 public:
  explicit Definition(const Numbers& numbers) : numbers_(numbers) {}

  // How many factor pairs of n the puzzle allows, counting no further than most.
  int factor_pairs(std::int64_t n, int most) const {
    int count = 0;
    for (std::int64_t d = numbers_.lowest; d * d <= n && count < most; ++d) {
      if (n % d == 0 && n / d >= numbers_.lowest && (d < n / d || numbers_.equal)) ++count;
    }
    return count;
  }

  // S does not know, and knows that P does not know either.
  bool condition1(std::int64_t s) {
    const auto known = condition1_.find(s);
    if (known != condition1_.end()) return known->second;
    int decompositions = 0;
    bool none_forced = true;
    for (std::int64_t i = numbers_.lowest; i < s - i || (numbers_.equal && i == s - i); ++i) {
      if (s - i < numbers_.lowest) break;
      ++decompositions;
      if (factor_pairs(i * (s - i), 2) == 1) {
        none_forced = false;
        break;
      }
    }
    return condition1_[s] = decompositions >= 2 && none_forced;
  }

  // P, told i * j, now knows: exactly one of its factor pairs has a sum meeting condition 1.
  bool condition2(std::int64_t i, std::int64_t j) {
    const std::int64_t n = i * j;
    int meeting = 0;
    for (std::int64_t d = numbers_.lowest; d * d <= n; ++d) {
      if (n % d != 0 || n / d < numbers_.lowest || (d == n / d && !numbers_.equal)) continue;
      if (condition1(d + n / d)) ++meeting;
    }
    return meeting == 1;
  }

  // The solution whose sum is w, if there is one: w meets condition 1 and
  // exactly one decomposition of it meets condition 2.
  bool solution(std::int64_t w, std::int64_t& x, std::int64_t& y) {
    if (!condition1(w)) return false;
    int passing = 0;
    for (std::int64_t i = numbers_.lowest; i < w - i || (numbers_.equal && i == w - i); ++i) {
      if (condition2(i, w - i)) {
        x = i;
        y = w - i;
        ++passing;
      }
    }
    return passing == 1;
  }

 private:
  Numbers numbers_;
  std::map<std::int64_t, bool> condition1_;
};

std::string describe(const Numbers& numbers) {
  return "from " + std::to_string(numbers.lowest) + (numbers.equal ? ", equal allowed" : "");
}

const Numbers kEveryRule[] = {{2, false}, {2, true}, {3, false}, {3, true}};

TEST(Unbounded, Condition1AsDefined) {
  for (const Numbers& numbers : kEveryRule) {
    Definition definition(numbers);
    for (std::int64_t s = 0; s <= 3000; ++s) {
      ASSERT_EQ(unbounded_condition1(s, numbers), definition.condition1(s))
          << "s = " << s << ", " << describe(numbers);
    }
  }
}

TEST(Unbounded, Condition2AndSolutionsAsDefined) {
  for (const Numbers& numbers : kEveryRule) {
    Definition definition(numbers);
    std::vector<StatementPair> expected;
    for (std::int64_t w = 0; w <= 400; ++w) {
      if (!definition.condition1(w)) continue;
      for (std::int64_t i = numbers.lowest; i < w - i; ++i) {
        ASSERT_EQ(unbounded_condition2(i, w - i, numbers), definition.condition2(i, w - i))
            << "(" << i << ", " << w - i << "), " << describe(numbers);
      }
      StatementPair s;
      if (definition.solution(w, s.x, s.y)) expected.push_back(s);
    }
    const std::vector<StatementPair> found = stable_solutions(400, numbers, 2);
    ASSERT_EQ(found.size(), expected.size()) << describe(numbers);
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].x, expected[k].x) << describe(numbers);
      EXPECT_EQ(found[k].y, expected[k].y) << describe(numbers);
    }
  }
}

// The count S is left with, all of it: the same as the definition's, and one
// exactly for the solutions.
TEST(Unbounded, EveryPassingDecompositionCounted) {
  for (const Numbers& numbers : kEveryRule) {
    Definition definition(numbers);
    for (std::int64_t w = 5; w <= 300; w += 2) {
      if (!unbounded_condition1(w, numbers)) continue;
      int expected = 0;
      for (std::int64_t i = numbers.lowest; i < w - i; ++i) {
        expected += definition.condition2(i, w - i) ? 1 : 0;
      }
      std::int64_t x = 0;
      std::int64_t y = 0;
      EXPECT_EQ(unbounded_passing(w, numbers, 1 << 30, x, y), expected)
          << "w = " << w << ", " << describe(numbers);
    }
  }
}

// The puzzle's best known facts: (4, 13) is the first solution with numbers
// from 2, and with numbers from 3 there are 804 solutions with sum up to
// 50 000, whether or not the two may be equal.
TEST(StatementPairs, KnownFacts) {
  const std::vector<StatementPair> from2 = stable_solutions(50000, {2, false}, 2);
  ASSERT_FALSE(from2.empty());
  EXPECT_EQ(from2[0].x, 4);
  EXPECT_EQ(from2[0].y, 13);
  EXPECT_EQ(from2.size(), 1796u);
  EXPECT_EQ(stable_solutions(50000, {3, false}, 2).size(), 804u);
  EXPECT_EQ(stable_solutions(50000, {3, true}, 1).size(), 804u);
}

// Stretches dealt to someone else (as to the other processes of a run) and handed in late and
// out of order come out in order among the threads' own, and a run may start at any sum: the
// items are those of one run from the start, whoever worked them out.
TEST(UnboundedSums, StretchesWorkedOutElsewhereComeOutInOrder) {
  const Numbers numbers{3, false};
  const std::vector<StatementPair> expected = stable_solutions(30000, numbers, 2);
  for (const std::int64_t from : {5, 17, 12000}) {
    UnboundedSums<StatementPair> sums(30000, numbers, 1, from);
    std::vector<SumStretch> dealt;
    std::vector<StatementPair> found;
    std::vector<StatementPair> stretch;
    // Every third call deals one more stretch here; they come in only every fourth call, the
    // latest first.
    int calls = 0;
    auto elsewhere = [&] {
      SumStretch next;
      if (++calls % 3 == 0 && sums.dealer().deal(next)) dealt.push_back(next);
      if (calls % 4 == 0 || dealt.size() > 3) {
        while (!dealt.empty()) {
          std::vector<StatementPair> items;
          unbounded_items(dealt.back().lo, dealt.back().hi, numbers, items);
          sums.deliver(dealt.back(), std::move(items));
          dealt.pop_back();
        }
      }
      return true;
    };
    while (sums.next(stretch, elsewhere, std::chrono::milliseconds(1))) {
      found.insert(found.end(), stretch.begin(), stretch.end());
    }
    std::size_t first = 0;
    while (first < expected.size() && expected[first].x + expected[first].y < from) ++first;
    ASSERT_EQ(found.size(), expected.size() - first) << "from " << from;
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].x, expected[first + k].x) << "from " << from;
      EXPECT_EQ(found[k].y, expected[first + k].y) << "from " << from;
    }
  }
}

}  // namespace
