// The library's face, as a program of someone else's sees it: known answers under each statement
// at one bound, on the map and without a bound, through include/sumprod.h alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sumprod.h"

namespace {

using sumprod::Bound;
using sumprod::Pair;
using sumprod::Statement;

std::string shown(const std::vector<Pair>& pairs) {
  std::string text;
  for (const Pair& p : pairs) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return text;
}

// The published answers at 100 and the first bounds of each stretch of one solution, from the
// statements' own table.
TEST(Library, SolutionsAndMapsOfTheClassicStatements) {
  const struct {
    Statement statement;
    std::int64_t bound;
    const char* solutions;
    std::int64_t unique_from;
    std::int64_t unique_to;
  } cases[] = {
      {{2, false, Bound::kSum}, 100, "(4, 13)", 66, 1685},
      {{2, false, Bound::kEach}, 99, "(4, 13)", 62, 1680},
      {{2, true, Bound::kEach}, 99, "(4, 13)", 62, 865},
      {{3, false, Bound::kSum}, 100, "", 126, 5045},
      {{3, true, Bound::kSum}, 100, "(13, 16)", 99, 961},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    EXPECT_EQ(shown(sumprod::solutions(c.statement, c.bound)), c.solutions);
    const sumprod::Map map = sumprod::map(c.statement, 6000);
    ASSERT_GE(map.stretches.size(), 3U);
    EXPECT_EQ(map.stretches[0].from, sumprod::smallest_bound(c.statement));
    EXPECT_EQ(map.stretches[1].from, c.unique_from);
    EXPECT_EQ(map.stretches[1].to, c.unique_to);
    EXPECT_EQ(map.stretches[1].solutions, 1);
    EXPECT_EQ(map.stretches.back().to, 6000);
    // The first pair on every one of these maps is the solution from its first bound on, for ever.
    EXPECT_TRUE(map.lives.front().lasting && map.lives.front().forever);
    EXPECT_EQ(map.lives.front().from, c.unique_from);
  }
}

// The puzzle without a bound: its first stable solution from 2 and from 3.
TEST(Library, StableSolutions) {
  const std::vector<Pair> from_two = sumprod::stable_solutions(Statement{}, 1000);
  ASSERT_FALSE(from_two.empty());
  EXPECT_EQ(from_two.front(), (Pair{4, 13}));
  const std::vector<Pair> from_three =
      sumprod::stable_solutions(Statement{3, false, Bound::kNone}, 1000);
  ASSERT_FALSE(from_three.empty());
  EXPECT_EQ(from_three.front(), (Pair{13, 16}));
}

// An explanation's first line gives the verdict; a question that cannot be asked, one line why;
// a bound out of range throws.
TEST(Library, ExplanationsAndRefusals) {
  const std::vector<std::string> classic = sumprod::explain_pair(Statement{}, 100, {4, 13});
  ASSERT_FALSE(classic.empty());
  EXPECT_EQ(classic.front().rfind("El par x= 4 y= 13 es la solucion", 0), 0U) << classic.front();
  const std::vector<std::string> each = sumprod::explain_sum({2, false, Bound::kEach}, 99, 65);
  ASSERT_FALSE(each.empty());
  EXPECT_EQ(each.front().rfind("La suma 65 no tiene solucion", 0), 0U) << each.front();
  EXPECT_EQ(sumprod::explain_pair(Statement{}, 100, {4, 4}).size(), 1U);
  const std::vector<std::string> life =
      sumprod::explain_life({3, true, Bound::kSum}, {13, 16}, 300);
  ASSERT_FALSE(life.empty());
  EXPECT_EQ(life.front().rfind("El par x= 13 y= 16 (w= 29, v= 208) es la solucion para cada SM "
                               "desde 99 en adelante, para siempre",
                               0),
            0U)
      << life.front();
  const std::vector<std::string> each_life =
      sumprod::explain_life({2, false, Bound::kEach}, {4, 13}, 100);
  ASSERT_FALSE(each_life.empty());
  EXPECT_EQ(each_life.front().rfind(
                "El par x= 4 y= 13 (w= 17, v= 52) es la solucion para cada M desde 62", 0),
            0U)
      << each_life.front();
  EXPECT_EQ(sumprod::explain_life({2, false, Bound::kNone}, {4, 13}, 100).size(), 1U);
  EXPECT_EQ(sumprod::explain_life({3, false, Bound::kSum}, {2, 15}, 100).size(), 1U);
  const std::int64_t half = std::int64_t{1} << 62;
  for (const Bound bound : {Bound::kSum, Bound::kEach}) {
    EXPECT_EQ(sumprod::explain_life({2, false, bound}, {half, half + 1}, 100).size(), 1U);
  }
  EXPECT_THROW(sumprod::solutions(Statement{}, 5), std::out_of_range);
  EXPECT_THROW(sumprod::map({3, false, Bound::kSum}, 7), std::out_of_range);
  EXPECT_THROW(sumprod::solutions({2, false, Bound::kNone}, 100), std::out_of_range);
}

}  // namespace
