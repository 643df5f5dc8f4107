// The puzzle under every statement with a bound against the model of the definition, and its map
// against the console statement's own map.
#include "statement_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bound_map.h"
#include "bounded_statements.h"
#include "bounds.h"
#include "numbers.h"
#include "statement_map.h"
#include "statement_model.h"
#include "statement_scan.h"

namespace {

model::Statement as_model(const Statement& s, std::int64_t limit) {
  return {s.lowest, s.equal, s.bound == BoundKind::kSum ? model::Bound::kSum : model::Bound::kEach,
          limit};
}

std::string name(const Statement& s, std::int64_t limit) {
  return std::string(s.bound == BoundKind::kSum ? "x + y < " : "x, y <= ") + std::to_string(limit) +
         ", from " + std::to_string(s.lowest) + (s.equal ? ", equal" : ", distinct");
}

// "(4, 13)(4, 61)": the pairs of the library or of the model, to compare.
template <typename Pairs>
std::string shown(const Pairs& pairs) {
  std::string text;
  for (const auto& p : pairs) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  return text;
}

// Every condition of every sum and decomposition at every bound up to a hundred and some: the
// sums that meet 01 and 1, each decomposition's condition 2, and the solutions.
TEST(StatementPuzzle, EveryConditionAtEveryBoundIsTheDefinitions) {
  for (const Statement& statement : bounded_statements()) {
    const std::int64_t largest = statement.bound == BoundKind::kSum ? 160 : 90;
    StatementPuzzle puzzle(statement, largest);
    for (std::int64_t limit = 0; limit <= largest; ++limit) {
      SCOPED_TRACE(name(statement, limit));
      puzzle.set_limit(limit);
      model::Puzzle plain(as_model(statement, limit));
      for (std::int64_t s = 0; s <= statement.largest_sum(limit) + 1; ++s) {
        ASSERT_EQ(puzzle.condition01(s), plain.condition01(s)) << "s = " << s;
        ASSERT_EQ(puzzle.condition1(s), plain.condition1(s)) << "s = " << s;
        if (!plain.condition1(s)) continue;
        std::vector<model::Pair> expected = plain.passing(s);
        const std::vector<StatementPair> found = puzzle.passing(s);
        ASSERT_EQ(found.size(), expected.size()) << "s = " << s;
        for (std::size_t k = 0; k < found.size(); ++k) {
          EXPECT_EQ(found[k].x, expected[k].x) << "s = " << s;
        }
      }
      const std::string expected = shown(plain.solutions());
      EXPECT_EQ(shown(puzzle.solutions()), expected);
    }
  }
}

// Where condition 1 fails with condition 01 holding, the decomposition named is one whose product
// has no other allowed pair, and where it holds each decomposition's other pair is allowed.
TEST(StatementPuzzle, WitnessesAreAllowedPairsOfTheProduct) {
  for (const Statement& statement : bounded_statements()) {
    StatementPuzzle puzzle(statement, 200);
    SCOPED_TRACE(name(statement, 200));
    model::Puzzle plain(as_model(statement, 200));
    for (std::int64_t s = 0; s <= statement.largest_sum(200); ++s) {
      StatementPair forced;
      if (!puzzle.condition01(s) || puzzle.condition1(s, forced)) continue;
      EXPECT_EQ(forced.x + forced.y, s);
      EXPECT_TRUE(puzzle.allows(forced.x, forced.y));
      EXPECT_EQ(plain.count_factor_pairs(forced.x * forced.y, 2), 1) << "s = " << s;
    }
    for (std::int64_t x = statement.lowest; x <= 60; ++x) {
      for (std::int64_t y = x; y <= 60; ++y) {
        if (!puzzle.allows(x, y)) continue;
        StatementPair other;
        const bool found = puzzle.other_pair(x, y, other);
        EXPECT_EQ(found, plain.count_factor_pairs(x * y, 2) == 2) << x << " " << y;
        if (!found) continue;
        EXPECT_EQ(other.x * other.y, x * y);
        EXPECT_NE(other.x, x);
        EXPECT_TRUE(puzzle.allows(other.x, other.y));
      }
    }
  }
}

// Condition 1 as the shortcuts decide it (the prime past half the bound, the moves of a factor 2)
// against the walk over every decomposition, at every sum of a few larger bounds; a forced
// decomposition named is one of the sum's and has no other allowed pair.
TEST(StatementPuzzle, ConditionOneShortcutsAreTheWalk) {
  for (const Statement& statement : bounded_statements()) {
    for (const std::int64_t limit : {1000, 2003, 3001}) {
      SCOPED_TRACE(name(statement, limit));
      StatementPuzzle puzzle(statement, limit);
      StatementPair other;
      for (std::int64_t s = 0; s <= statement.largest_sum(limit); ++s) {
        bool walk = puzzle.condition01(s);
        for (std::int64_t x = puzzle.first_member(s); walk && x <= puzzle.last_member(s); ++x) {
          walk = puzzle.other_pair(x, s - x, other);
        }
        StatementPair forced;
        ASSERT_EQ(puzzle.condition1(s, forced), walk) << "s = " << s;
        if (walk || !puzzle.condition01(s)) continue;
        EXPECT_EQ(forced.x + forced.y, s);
        EXPECT_TRUE(puzzle.allows(forced.x, forced.y)) << "s = " << s;
        EXPECT_FALSE(puzzle.other_pair(forced.x, forced.y, other)) << "s = " << s;
      }
    }
  }
}

// How many decompositions pass, as the rules decide it (the powers of 2 and a prime, 2^t p and q),
// against condition 2 of each decomposition by its factor pairs, and that against the model, at
// every sum of a few larger bounds (entering sums too, with a bound on each number).
TEST(StatementPuzzle, ConditionTwoRulesAreTheWalk) {
  for (const Statement& statement : bounded_statements()) {
    for (const std::int64_t limit : {1000, 2003, 3001}) {
      SCOPED_TRACE(name(statement, limit));
      StatementPuzzle puzzle(statement, limit);
      model::Puzzle plain(as_model(statement, limit));
      for (std::int64_t s = 0; s <= statement.largest_sum(limit); ++s) {
        const std::vector<StatementPair> walk = puzzle.passing(s, 2);
        StatementPair one;
        ASSERT_EQ(puzzle.passing_decompositions(s, one), static_cast<int>(walk.size()))
            << "s = " << s;
        if (walk.size() == 1) {
          EXPECT_EQ(one, walk[0]) << "s = " << s;
        }
        // The walk's condition 2 against the definition, on every decomposition of one sum in
        // seven that meets condition 1.
        if (s % 7 != 0 || !puzzle.condition1(s)) continue;
        for (std::int64_t x = puzzle.first_member(s); x <= puzzle.last_member(s); ++x) {
          ASSERT_EQ(puzzle.condition2(x, s - x), plain.condition2({x, s - x}))
              << "(" << x << ", " << s - x << ")";
        }
      }
    }
  }
}

// Condition 1 implies condition 01 under every statement: each sum with a single decomposition,
// at any bound, has a product with no other allowed pair.
TEST(StatementPuzzle, ASingleDecompositionAlwaysTellsPThePair) {
  for (const Statement& statement : bounded_statements()) {
    StatementPuzzle puzzle(statement, 600);
    for (std::int64_t limit = 0; limit <= 600; ++limit) {
      puzzle.set_limit(limit);
      for (std::int64_t s = 0; s <= statement.largest_sum(limit); ++s) {
        if (puzzle.decompositions(s) != 1) continue;
        const std::int64_t x = puzzle.first_member(s);
        StatementPair other;
        EXPECT_FALSE(puzzle.other_pair(x, s - x, other)) << name(statement, limit) << ", s = " << s;
      }
    }
  }
}

// Whether x * y has another pair (d, e) than (x, y) that the statement allows at the bound, and
// the least bound that allows one: by trial division of the product, nothing else.
struct Divided {
  bool other = false;
  std::int64_t least_bound = INT64_MAX;
};
Divided divided(const Statement& st, std::int64_t limit, std::int64_t x, std::int64_t y) {
  Divided found;
  const std::int64_t v = x * y;
  for (std::int64_t d = st.lowest; d * d <= v; ++d) {
    if (v % d != 0 || d == x || !st.allows(d, v / d, INT64_MAX)) continue;
    found.other = found.other || st.allows(d, v / d, limit);
    found.least_bound = std::min(found.least_bound, st.first_bound(d, v / d));
  }
  return found;
}

// The other pair and its least bound, which the map's condition 1 rests on, for every pair up to
// a few hundred and for random pairs up to 10^6, against trial division.
TEST(StatementPuzzle, OtherPairsAreTheDivisorsOfTheProduct) {
  std::mt19937_64 random(20261215);
  for (const Statement& statement : bounded_statements()) {
    SCOPED_TRACE(name(statement, 0));
    const std::int64_t small = 400;
    StatementPuzzle puzzle(statement, small);
    for (std::int64_t x = statement.lowest; x <= small / 2; ++x) {
      for (std::int64_t y = x; x + y < small; ++y) {
        if (!puzzle.allows(x, y)) continue;
        const Divided expected = divided(statement, small, x, y);
        StatementPair other;
        ASSERT_EQ(puzzle.other_pair(x, y, other), expected.other) << x << " " << y;
        ASSERT_EQ(puzzle.other_pair_bound(x, y),
                  expected.least_bound == INT64_MAX ? bounds::kNever : expected.least_bound)
            << x << " " << y;
      }
    }
    const std::int64_t large = 1000000;
    StatementPuzzle wide(statement, large);
    for (int k = 0; k < 400; ++k) {
      const std::int64_t y = std::uniform_int_distribution<std::int64_t>(
          statement.lowest + 1, statement.largest_member(large))(random);
      const std::int64_t x =
          std::uniform_int_distribution<std::int64_t>(statement.lowest, y - 1)(random);
      if (!wide.allows(x, y)) continue;
      const Divided expected = divided(statement, large, x, y);
      StatementPair other;
      ASSERT_EQ(wide.other_pair(x, y, other), expected.other) << x << " " << y;
    }
    // Products past 2^63, which the sums far past the limit that a life meets decompose into:
    // 94 q = 47 * 2q, and 6 p, whose other pairs all lie past every 64-bit bound.
    std::int64_t q = (std::int64_t{1} << 60) + 1;
    while (!is_prime(q)) q += 2;
    std::int64_t p = (std::int64_t{1} << 62) + 1;
    while (!is_prime(p)) p += 2;
    const bool sum = statement.bound == BoundKind::kSum;
    EXPECT_EQ(wide.other_pair_bound(94, q), sum ? 47 + 2 * q + 1 : 2 * q);
    EXPECT_EQ(wide.other_pair_bound(6, p), bounds::kPast64Bits);
  }
}

// The map of each statement: at every bound, the pairs whose stretch holds it are the solutions
// the definition gives there, and the stretches of counts add up.
TEST(StatementPuzzle, MapHoldsTheSolutionsOfEveryBound) {
  for (const Statement& statement : bounded_statements()) {
    const std::int64_t limit = statement.bound == BoundKind::kSum ? 150 : 80;
    SCOPED_TRACE(name(statement, limit));
    const StatementMap map = statement_map(statement, limit);
    ASSERT_FALSE(map.stretches.empty());
    EXPECT_EQ(map.stretches.front().from, statement.smallest_bound());
    EXPECT_EQ(map.stretches.back().to, limit);
    std::size_t stretch = 0;
    for (std::int64_t bound = statement.smallest_bound(); bound <= limit; ++bound) {
      std::vector<StatementPair> held;
      for (const StatementLife& life : map.lives) {
        if (life.from <= bound && bound <= life.to) held.push_back(life.pair);
      }
      model::Puzzle plain(as_model(statement, bound));
      const std::string expected = shown(plain.solutions());
      EXPECT_EQ(shown(held), expected) << "bound " << bound;
      while (map.stretches[stretch].to < bound) ++stretch;
      EXPECT_EQ(map.stretches[stretch].solutions, static_cast<int>(held.size()))
          << "bound " << bound;
    }
  }
}

// The console statement's map is the program's own map, pair for pair and stretch for stretch.
TEST(StatementPuzzle, ConsoleStatementMapIsTheBoundMap) {
  const int limit = 1200;
  const StatementMap map = statement_map(Statement{}, limit);
  const std::vector<StatementLife> pairs = bound_map(limit, 1);
  ASSERT_EQ(map.lives.size(), pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    EXPECT_EQ(map.lives[k].pair, pairs[k].pair);
    EXPECT_EQ(map.lives[k].from, pairs[k].from);
    EXPECT_EQ(map.lives[k].to, pairs[k].to);
    EXPECT_EQ(map.lives[k].lasting, pairs[k].lasting);
  }
  const std::vector<StatementStretch> counts = stretches_of(pairs, 6, limit);
  ASSERT_EQ(map.stretches.size(), counts.size());
  for (std::size_t k = 0; k < counts.size(); ++k) {
    EXPECT_EQ(map.stretches[k].from, counts[k].from);
    EXPECT_EQ(map.stretches[k].to, counts[k].to);
    EXPECT_EQ(map.stretches[k].solutions, counts[k].solutions);
  }
}

// The classic statements at 100, as published: (4, 13) for the sum below 100, for the sum at most
// 100, and for each number from 2 to 99, distinct or not.
TEST(StatementPuzzle, ClassicStatementsAtOneHundred) {
  struct Case {
    Statement statement;
    std::int64_t limit;
    const char* solutions;
  };
  const Case cases[] = {
      {{2, false, BoundKind::kSum}, 100, "(4, 13)"},
      {{2, false, BoundKind::kSum}, 101, "(4, 13)"},
      {{2, false, BoundKind::kEach}, 99, "(4, 13)"},
      {{2, true, BoundKind::kEach}, 99, "(4, 13)"},
  };
  for (const Case& c : cases) {
    StatementPuzzle puzzle(c.statement, c.limit);
    EXPECT_EQ(shown(puzzle.solutions()), c.solutions) << name(c.statement, c.limit);
  }
}

// The solutions at larger bounds, under every statement, against the model.
TEST(StatementPuzzle, SolutionsAtLargerBoundsAreTheDefinitions) {
  for (const Statement& statement : bounded_statements()) {
    for (const std::int64_t limit : {1234, 2000, 3001}) {
      SCOPED_TRACE(name(statement, limit));
      model::Puzzle plain(as_model(statement, limit));
      const std::string expected = shown(plain.solutions());
      StatementPuzzle puzzle(statement, limit);
      EXPECT_EQ(shown(puzzle.solutions()), expected);
    }
  }
}

// The scan of one bound under every statement, over several of its blocks: each sum it reports
// meets condition 1 and every other misses it, its verdicts give the puzzle's solutions, and its
// progress climbs to 1.
TEST(StatementScan, ReportsEverySumMeetingConditionOne) {
  for (const Statement& statement : bounded_statements()) {
    const std::int64_t limit = statement.bound == BoundKind::kSum ? 140001 : 70001;
    SCOPED_TRACE(name(statement, limit));
    StatementPuzzle puzzle(statement, limit);
    StatementScan scan(statement, limit, 2);
    std::vector<Finding> block;
    std::vector<StatementPair> solutions;
    std::int64_t next = 0;  // every sum below it checked
    double share = 0;
    int blocks = 0;
    while (scan.next(block)) {
      ++blocks;
      for (const Finding& f : block) {
        ASSERT_GE(f.w, next);
        for (; next < f.w; ++next) ASSERT_FALSE(puzzle.condition1(next)) << next;
        ASSERT_TRUE(puzzle.condition1(f.w)) << f.w;
        next = f.w + 1;
        if (f.condition3) solutions.push_back(f.pair);
      }
      EXPECT_GE(scan.progress(), share);
      share = scan.progress();
    }
    for (; next <= statement.largest_sum(limit); ++next) ASSERT_FALSE(puzzle.condition1(next));
    EXPECT_GT(blocks, 1);
    EXPECT_EQ(scan.progress(), 1.0);
    EXPECT_EQ(shown(solutions), shown(puzzle.solutions()));
    EXPECT_EQ(shown(statement_solutions(statement, limit, 0)), shown(solutions));
  }
  std::vector<Finding> none;
  EXPECT_FALSE(StatementScan(Statement{3, false, BoundKind::kEach}, 3).next(none));
}

}  // namespace
