// The model of every statement checked where the program already answers (the bound on the sum,
// and no bound), and against the classic statements' published answers.
#include "statement_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scan.h"
#include "stable.h"

namespace {

using model::Bound;
using model::Pair;
using model::Puzzle;
using model::Statement;

std::string shown(const std::vector<Pair>& pairs) {
  std::string text;
  for (const Pair& p : pairs) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return text;
}

// The statement the program solves, at every bound up to 300: the same sums meet condition 1, and
// condition 3 settles on the same pairs.
TEST(StatementModel, BoundOnTheSumIsTheScan) {
  for (int bound = 0; bound <= 300; ++bound) {
    Puzzle puzzle({2, false, Bound::kSum, bound});
    std::vector<Finding> expected;
    for (std::int64_t w = 5; w < bound; ++w) {
      if (!puzzle.condition1(w)) continue;
      const std::vector<Pair> passing = puzzle.passing(w);
      Finding f;
      f.w = w;
      f.condition3 = passing.size() == 1;
      if (f.condition3) {
        f.pair = {passing.front().x, passing.front().y};
      }
      expected.push_back(f);
    }
    std::vector<Finding> found;
    std::vector<Finding> block;
    Scan scan(bound, 0);
    while (scan.next(block)) found.insert(found.end(), block.begin(), block.end());
    ASSERT_EQ(found.size(), expected.size()) << "SM = " << bound;
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_EQ(found[k].w, expected[k].w) << "SM = " << bound;
      EXPECT_EQ(found[k].condition3, expected[k].condition3)
          << "SM = " << bound << ", w = " << found[k].w;
      if (found[k].condition3) {
        EXPECT_EQ(found[k].pair, expected[k].pair) << "SM = " << bound << ", w = " << found[k].w;
      }
    }
  }
}

// With no bound, under all four rules on the numbers: condition 1 of every sum, and how many
// decompositions pass condition 2, as the puzzle without a bound answers them.
TEST(StatementModel, NoBoundIsThePuzzleWithoutABound) {
  for (int lowest : {2, 3}) {
    for (bool equal : {false, true}) {
      Puzzle puzzle({lowest, equal, Bound::kNone, 0});
      const Numbers numbers{lowest, equal};
      for (std::int64_t s = 2 * lowest; s <= 250; ++s) {
        const bool meets = puzzle.condition1(s);
        ASSERT_EQ(unbounded_condition1(s, numbers), meets)
            << "s = " << s << ", from " << lowest << (equal ? ", equal" : "");
        if (!meets) continue;
        std::int64_t x = 0;
        std::int64_t y = 0;
        EXPECT_EQ(unbounded_passing(s, numbers, INT32_MAX, x, y),
                  static_cast<int>(puzzle.passing(s).size()))
            << "s = " << s << ", from " << lowest << (equal ? ", equal" : "");
      }
    }
  }
}

// The classic statements with 100 for their bound, and a bound on each number that allows no
// solution. A bound on each number lets sums near 2M have a single decomposition, so condition
// 01 does not follow from condition 1 there.
TEST(StatementModel, ClassicStatements) {
  struct Case {
    const char* name;
    Statement statement;
    const char* solutions;
  };
  const Case cases[] = {
      {"x + y < 100, distinct, from 2", {2, false, Bound::kSum, 100}, "(4, 13)"},
      {"x + y <= 100 (Freudenthal's own)", {2, false, Bound::kSum, 101}, "(4, 13)"},
      {"1 < x < y < 100", {2, false, Bound::kEach, 99}, "(4, 13)"},
      {"2 <= x <= y <= 99", {2, true, Bound::kEach, 99}, "(4, 13)"},
      {"x + y < 66", {2, false, Bound::kSum, 65}, ""},
      {"1 < x < y <= 61", {2, false, Bound::kEach, 61}, ""},
  };
  for (const Case& c : cases) {
    Puzzle puzzle(c.statement);
    EXPECT_EQ(shown(puzzle.solutions()), c.solutions) << c.name;
  }
  // (98, 99) is the only pair with sum 197 when each number is at most 99: S would know it.
  Puzzle each({2, false, Bound::kEach, 99});
  EXPECT_FALSE(each.condition01(197));
  EXPECT_FALSE(each.condition1(197));
}

}  // namespace
