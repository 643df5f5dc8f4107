// The map of every other statement from its thresholds against the map worked out one bound after
// another, each threshold's shortcuts against the walk they replace, and each life past the limit
// against the bounds where it ends.
#include "statement_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bounded_statements.h"
#include "bounds.h"
#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "statement_map_plain.h"
#include "statement_model.h"
#include "statement_puzzle.h"
#include "thresholds.h"

namespace {

std::string name(const Statement& s) {
  return std::string(s.bound == BoundKind::kSum ? "sum" : "each") + ", from " +
         std::to_string(s.lowest) + (s.equal ? ", equal" : ", distinct");
}

std::string shown(const StatementLife& life) {
  std::string text = "(" + std::to_string(life.pair.x) + ", " + std::to_string(life.pair.y) + ") " +
                     std::to_string(life.from) + ".." + std::to_string(life.to);
  if (life.lasting) {
    text += life.last.is_forever() ? " for ever" : " until " + std::to_string(life.last.last());
  }
  return text;
}

std::string shown(const std::vector<StatementLife>& lives) {
  std::string text;
  for (const StatementLife& life : lives) text += shown(life) + "\n";
  return text;
}

// The lives of a longer map as a map to limit shows them: those begun by then, cut there.
std::vector<StatementLife> cut(const std::vector<StatementLife>& longer, std::int64_t limit) {
  std::vector<StatementLife> lives;
  for (StatementLife life : longer) {
    if (life.from > limit) continue;
    if (life.to >= limit) {
      // Ended before the longer map's limit: there, exactly; else as the longer map says.
      if (!life.lasting) life.last = LifeEnd::at(life.to);
      life.lasting = true;
      life.to = limit;
    }
    lives.push_back(life);
  }
  return lives;
}

// The pairs the map says are the solution at the bound, ascending by their sum, as
// StatementPuzzle::solutions() lists them.
std::vector<StatementPair> solutions_on(const StatementMap& map, std::int64_t bound) {
  std::vector<StatementPair> held;
  for (const StatementLife& life : map.lives) {
    if (life.from <= bound && bound <= life.to) held.push_back(life.pair);
  }
  std::sort(held.begin(), held.end(), [](const StatementPair& a, const StatementPair& b) {
    return a.x + a.y != b.x + b.y ? a.x + a.y < b.x + b.y : a.x < b.x;
  });
  return held;
}

std::string shown(const std::vector<StatementPair>& pairs) {
  std::string text;
  for (const StatementPair& p : pairs) {
    text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  }
  return text;
}

// At every limit up to 400 and at limits spread up to 2000, the map from thresholds is the map of
// the same statement worked out bound after bound, cut at that limit, with the end of each life
// past the limit as the longer map has it; and its stretches of counts are the lives'.
TEST(StatementMap, EveryLimitIsThePlainMapCutThere) {
  const std::int64_t longest = 2000;
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    const StatementMap plain = plain_statement_map(statement, longest);
    const StatementMap whole = statement_map(statement, longest);
    // The plain map does not look past its limit: the ends past it come from the whole one.
    std::vector<StatementLife> expected = plain.lives;
    ASSERT_EQ(expected.size(), whole.lives.size());
    for (std::size_t k = 0; k < expected.size(); ++k) expected[k].last = whole.lives[k].last;
    EXPECT_EQ(shown(whole.lives), shown(cut(expected, longest)));
    for (std::int64_t limit = statement.smallest_bound(); limit < longest;
         limit += limit < 400 ? 1 : 97) {
      const StatementMap map = statement_map(statement, limit);
      ASSERT_EQ(shown(map.lives), shown(cut(expected, limit))) << "limit " << limit;
      for (std::int64_t bound = statement.smallest_bound(); bound <= limit; bound += 7) {
        const auto held = std::count_if(map.lives.begin(), map.lives.end(), [&](const auto& l) {
          return l.from <= bound && bound <= l.to;
        });
        const auto stretch = std::find_if(map.stretches.begin(), map.stretches.end(),
                                          [&](const auto& s) { return s.to >= bound; });
        ASSERT_NE(stretch, map.stretches.end());
        EXPECT_EQ(stretch->solutions, held) << "limit " << limit << ", bound " << bound;
      }
    }
  }
}

// The lives of one pair worked out for its sum alone are the map's lives of that pair, at limits
// where its sum is still entering, settled, or past it; a pair the map never names has none.
TEST(StatementMap, APairsOwnLivesAreThoseOfTheMap) {
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    std::vector<StatementPair> pairs;
    for (const StatementLife& life : statement_map(statement, 6000).lives) {
      if (std::find(pairs.begin(), pairs.end(), life.pair) == pairs.end()) {
        pairs.push_back(life.pair);
      }
    }
    ASSERT_GE(pairs.size(), 3U);
    std::vector<std::int64_t> limits = {statement.smallest_bound(), 63, 64, 3000, 6000};
    for (std::int64_t limit = 20; limit < 1400; limit += 23) limits.push_back(limit);
    for (const std::int64_t limit : limits) {
      const StatementMap map = statement_map(statement, limit);
      for (const StatementPair& pair : pairs) {
        std::vector<StatementLife> expected;
        for (const StatementLife& life : map.lives) {
          if (life.pair == pair) expected.push_back(life);
        }
        EXPECT_EQ(shown(statement_pair_lives(statement, limit, pair)), shown(expected))
            << "limit " << limit;
      }
    }
    EXPECT_TRUE(statement_pair_lives(statement, 3000, {statement.lowest, 1000}).empty());
  }
}

// A life that ends past the limit ends where the map says: its pair is the solution at its last
// bound and not at the next, worked out at those bounds alone.
TEST(StatementMap, LivesPastTheLimitEndWhereTheySay) {
  int ends = 0;
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    for (const StatementLife& life : statement_map(statement, 3000).lives) {
      if (!life.lasting || life.last.is_forever() || life.last.last() == 3000) continue;
      ++ends;
      const std::int64_t last = life.last.last();
      StatementPuzzle puzzle(statement, last + 1);
      const auto is_solution = [&](std::int64_t bound) {
        puzzle.set_limit(bound);
        StatementPair one;
        return puzzle.passing_decompositions(life.pair.x + life.pair.y, one) == 1 &&
               one == life.pair;
      };
      EXPECT_TRUE(is_solution(last)) << shown(life);
      EXPECT_FALSE(is_solution(last + 1)) << shown(life);
    }
  }
  // (123, 128) from 3 with equal numbers, until 10481 and 10473.
  EXPECT_GE(ends, 2);
}

// Calls check(thresholds) with the map's thresholds over the engine at the statement's limit.
template <typename Check>
void with_thresholds(const Statement& statement, int limit, const Check& check) {
  const Knowledge k(limit, statement.numbers(), statement.bound);
  Knowledge::Scratch scratch;
  if (statement.bound == BoundKind::kEach) {
    EachKnowledgePuzzle engine(k, scratch);
    Thresholds<EachKnowledgePuzzle> thresholds(engine);
    check(thresholds);
  } else {
    KnowledgePuzzle engine(k, scratch);
    Thresholds<KnowledgePuzzle> thresholds(engine);
    check(thresholds);
  }
}

// R(s), the bound from which a settled sum meets condition 1, through its shortcuts, is the
// largest of max(fb, ob) over every decomposition, and the definition's condition 1 holds at a
// bound where s is settled exactly from R(s) on.
TEST(StatementMap, ConditionOneFromIsTheWalkOverEveryDecomposition) {
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    const std::int64_t limit = 1500;
    StatementPuzzle puzzle(statement, limit);
    with_thresholds(statement, limit, [&](auto& thresholds) {
      for (std::int64_t s = statement.smallest_sum(); s <= limit; ++s) {
        std::int64_t walk = 0;
        int decompositions = 0;
        for (std::int64_t x = statement.lowest; x <= thresholds.last_member(s); ++x) {
          ++decompositions;
          walk =
              std::max({walk, statement.first_bound(x, s - x), puzzle.other_pair_bound(x, s - x)});
        }
        if (decompositions < 2) walk = bounds::kNever;
        ASSERT_EQ(thresholds.condition1_from(s), walk) << "sum " << s;
      }
      // Against the definition, at a few bounds where the sums are settled.
      for (const std::int64_t bound : {64, 257, 600}) {
        model::Puzzle plain(
            {statement.lowest, statement.equal,
             statement.bound == BoundKind::kSum ? model::Bound::kSum : model::Bound::kEach, bound});
        for (std::int64_t s = statement.smallest_sum(); thresholds.settled_from(s) <= bound; ++s) {
          EXPECT_EQ(plain.condition1(s), thresholds.condition1_from(s) <= bound)
              << "sum " << s << ", bound " << bound;
        }
      }
    });
  }
}

// With a bound M on each number, a sum whose decompositions are still entering (s > M + L) meets
// condition 1 only past q + M or at 2q, q the largest prime up to M, and the walk the map takes
// over those sums gives the definition's condition 1.
TEST(StatementMap, EnteringSumsMeetConditionOneOnlyInTheLastPrimeGap) {
  for (const Statement& statement : bounded_statements()) {
    if (statement.bound != BoundKind::kEach) continue;
    SCOPED_TRACE(name(statement));
    StatementPuzzle puzzle(statement, 400);
    const Knowledge k(400, statement.numbers(), statement.bound);
    Knowledge::Scratch scratch;
    EachKnowledgePuzzle engine(k, scratch);
    Thresholds<EachKnowledgePuzzle> thresholds(engine);
    std::int64_t q = 0;
    int met = 0;
    for (std::int64_t bound = 2; bound <= 400; ++bound) {
      if (puzzle.prime(bound)) q = bound;
      if (bound < Thresholds<EachKnowledgePuzzle>::kThresholdsFrom) continue;
      ASSERT_TRUE(thresholds.thresholds_hold(bound, q)) << "bound " << bound;
      model::Puzzle plain({statement.lowest, statement.equal, model::Bound::kEach, bound});
      for (std::int64_t s = bound + statement.lowest + 1; s <= 2 * bound; ++s) {
        const bool meets = plain.condition1(s);
        met += meets ? 1 : 0;
        if (meets) {
          EXPECT_TRUE(s > q + bound || s == 2 * q) << "sum " << s << ", M " << bound;
        }
        if (s > q + bound || s == 2 * q) {
          EXPECT_EQ(thresholds.entering_condition1(s, bound), meets)
              << "sum " << s << ", M " << bound;
        }
        // Whether it is the solution there, and its pair, as the definition has them.
        StatementPair one;
        const bool solution = thresholds.entering_solution(s, bound, q, one);
        const std::vector<model::Pair> passing =
            meets ? plain.passing(s) : std::vector<model::Pair>{};
        ASSERT_EQ(solution, passing.size() == 1) << "sum " << s << ", M " << bound;
        if (solution) {
          EXPECT_TRUE(one.x == passing[0].x && one.y == passing[0].y) << "sum " << s;
        }
      }
    }
    RecordProperty("entering sums meeting condition 1", met);
  }
}

// The rule that spares the map the entering sums past a short prime gap: (x, b), b the bound on
// each number, has no other pair of factors up to b whenever b - x <= 2 sqrt(x), checked against
// trial division for every such pair up to 2000, with the pairs just past the rule where some have
// one.
TEST(StatementMap, APairWithTheBoundTellsPWithinTwiceTheRootOfTheOther) {
  int beyond_with_pairs = 0;
  for (std::int64_t b = 3; b <= 2000; ++b) {
    for (std::int64_t x = 2; x < b; ++x) {
      const std::int64_t n = x * b;
      bool other = false;
      for (std::int64_t d = x + 1; d < b && !other; ++d) other = n % d == 0 && n / d <= b;
      if ((b - x) * (b - x) <= 4 * x) {
        ASSERT_FALSE(other) << x << " * " << b;
      } else {
        beyond_with_pairs += other ? 1 : 0;
      }
    }
  }
  EXPECT_GT(beyond_with_pairs, 0);
}

// The map is the same however many threads work it out, with sums and bounds dealt in several
// jobs each.
TEST(StatementMap, AnyNumberOfThreadsGivesTheSameMap) {
  for (const Statement& statement :
       {Statement{2, false, BoundKind::kEach}, Statement{3, true, BoundKind::kSum}}) {
    SCOPED_TRACE(name(statement));
    const StatementMap alone = statement_map(statement, 200000, {}, 0);
    for (const unsigned threads : {1U, 3U}) {
      const StatementMap map = statement_map(statement, 200000, {}, threads);
      EXPECT_EQ(shown(map.lives), shown(alone.lives)) << threads << " threads";
      ASSERT_EQ(map.stretches.size(), alone.stretches.size());
      for (std::size_t k = 0; k < map.stretches.size(); ++k) {
        EXPECT_EQ(map.stretches[k].to, alone.stretches[k].to);
        EXPECT_EQ(map.stretches[k].solutions, alone.stretches[k].solutions);
      }
    }
  }
}

// What the map hands over as it goes is the map, each life once and in order, in blocks as the
// sums are settled with a bound on the sum; and a listener that throws ends the map there.
TEST(StatementMap, LivesHeardAsTheyComeAreTheMap) {
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    std::vector<StatementLife> heard;
    int blocks = 0;
    const StatementMap map =
        statement_map(statement, 300000, {}, 2, [&](const std::vector<StatementLife>& lives) {
          EXPECT_FALSE(lives.empty());
          heard.insert(heard.end(), lives.begin(), lives.end());
          ++blocks;
        });
    EXPECT_EQ(shown(heard), shown(map.lives));
    if (statement.bound == BoundKind::kSum) {
      EXPECT_GT(blocks, 1);
    }
  }
  struct Enough {};
  int blocks = 0;
  EXPECT_THROW(statement_map(Statement{}, 100000000, {}, 2,
                             [&](const std::vector<StatementLife>&) {
                               ++blocks;
                               throw Enough();
                             }),
               Enough);
  EXPECT_EQ(blocks, 1);
}

// Far past the limits walked bound after bound: at bounds drawn up to 10^6, the map's lives that
// hold a bound are the solutions the puzzle finds at that bound alone.
TEST(StatementMap, SampledBoundsUpToAMillionAreTheSolutionsThere) {
  std::mt19937_64 draw(20270102);
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement));
    const std::int64_t limit = 1000000;
    const StatementMap map = statement_map(statement, limit);
    std::uniform_int_distribution<std::int64_t> bound_of(statement.smallest_bound(), limit);
    for (int k = 0; k < 4; ++k) {
      const std::int64_t bound = k == 0 ? limit : bound_of(draw);
      StatementPuzzle puzzle(statement, bound);
      EXPECT_EQ(shown(solutions_on(map, bound)), shown(puzzle.solutions())) << "bound " << bound;
    }
  }
}

// At large limits, where the numbers pass 2^31 in products and 10^8 in sums: the pairs still
// the solution at the limit are the solutions found at the limit alone.
TEST(StatementMapSlow, LargeMapsEndWithTheSolutionsAtTheirLimit) {
  for (const Statement& statement :
       {Statement{2, false, BoundKind::kEach}, Statement{3, true, BoundKind::kSum}}) {
    SCOPED_TRACE(name(statement));
    const std::int64_t limit = 50000000;
    const StatementMap map = statement_map(statement, limit);
    StatementPuzzle puzzle(statement, limit);
    const std::vector<StatementPair> found = puzzle.solutions();
    EXPECT_EQ(shown(solutions_on(map, limit)), shown(found));
    EXPECT_EQ(map.stretches.back().solutions, static_cast<int>(found.size()));
  }
}

}  // namespace
