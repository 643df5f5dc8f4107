// The console's engine under every statement with a bound (on the sum or on each number, from 2 or
// 3, equal numbers or not) against the model of the definition, and at larger bounds against the
// per-bound walk of statement_puzzle.h.
#include "knowledge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bounded_statements.h"
#include "statement_model.h"
#include "statement_puzzle.h"

namespace {

std::string name(const Statement& s, std::int64_t bound) {
  return (s.bound == BoundKind::kSum ? "x + y < " : "x, y <= ") + std::to_string(bound) +
         ", from " + std::to_string(s.lowest) + (s.equal ? ", equal" : ", distinct");
}

// Condition 1 of every sum with a decomposition and past it, and of each that meets it how many
// decompositions pass condition 2 (up to two) and which one when only one does, with the tables
// filled as the scan fills them and without them, as an explanation asks; and the entering sums
// that meet condition 1, which the scan takes after its blocks.
template <typename Expected>
void expect_every_sum(const Statement& statement, int bound, Expected& expected) {
  SCOPED_TRACE(name(statement, bound));
  const Knowledge bare(bound, statement.numbers(), statement.bound);
  Knowledge filled(bound, statement.numbers(), statement.bound);
  filled.fill_tables(filled.chunks());
  const std::int64_t largest = statement.largest_sum(bound);
  std::vector<std::int64_t> entering;
  for (const Knowledge* k : std::vector<const Knowledge*>{&bare, &filled}) {
    for (std::int64_t s = 0; s <= largest + 2; ++s) {
      const bool meets = s <= largest && expected.condition1(s);
      ASSERT_EQ(k->condition1(s), meets) << "s = " << s << (k == &filled ? ", tables" : "");
      if (!meets) continue;
      if (s > k->last_useful_sum() && k == &bare) entering.push_back(s);
      // Only a sum whose decompositions the bound does not all allow can be even.
      if (statement.first_member(s, bound) == statement.lowest) {
        ASSERT_EQ(s % 2, 1) << "s = " << s;
      }
      int x = 0;
      int y = 0;
      const std::vector<std::pair<std::int64_t, std::int64_t>> passing = expected.passing(s);
      const int count = k->passing_decompositions(s, x, y);
      ASSERT_EQ(count, std::min<int>(2, static_cast<int>(passing.size()))) << "s = " << s;
      if (count == 1) {
        EXPECT_EQ(std::min(x, y), passing[0].first) << "s = " << s;
      }
    }
  }
  EXPECT_EQ(bare.entering_sums(), entering);
}

struct FromModel {
  model::Puzzle plain;
  bool condition1(std::int64_t s) { return plain.condition1(s); }
  std::vector<std::pair<std::int64_t, std::int64_t>> passing(std::int64_t s) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const model::Pair& p : plain.passing(s)) out.emplace_back(p.x, p.y);
    return out;
  }
};

struct FromStatementPuzzle {
  FromStatementPuzzle(const Statement& statement, int bound) : puzzle(statement, bound) {}
  StatementPuzzle puzzle;
  bool condition1(std::int64_t s) { return puzzle.condition1(s); }
  std::vector<std::pair<std::int64_t, std::int64_t>> passing(std::int64_t s) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const StatementPair& p : puzzle.passing(s)) out.emplace_back(p.x, p.y);
    return out;
  }
};

TEST(Knowledge, EveryStatementAtEveryBoundIsTheDefinitions) {
  for (const Statement& statement : bounded_statements()) {
    const bool each = statement.bound == BoundKind::kEach;
    for (int bound = 2; bound <= (each ? 130 : 260); ++bound) {
      FromModel expected{model::Puzzle({statement.lowest, statement.equal,
                                        each ? model::Bound::kEach : model::Bound::kSum, bound})};
      expect_every_sum(statement, bound, expected);
    }
  }
}

// Past the model's reach, against the per-bound walk, itself held to the model. With a bound on
// each number, 1009 and 1013 are primes, so the entering sums past q + M are one and five.
TEST(Knowledge, EveryStatementAtLargerBoundsIsThePerBoundWalk) {
  for (const Statement& statement : bounded_statements()) {
    for (const int bound : {1000, 1009, 1013, 2311, 4096, 10007}) {
      FromStatementPuzzle expected(statement, bound);
      expect_every_sum(statement, bound, expected);
    }
  }
}

// Each verdict's parts, decomposition by decomposition: the decomposition the engine names as
// telling P the pair has a product with a single allowed pair, and condition 2 of every
// decomposition of a sum that meets condition 1 is the definition's, with the tables and without.
TEST(Knowledge, ForcedWitnessesAndConditionTwoAreTheDefinitionsDecompositionByDecomposition) {
  for (const Statement& statement : bounded_statements()) {
    for (const int bound : {64, 97, 130, 257}) {
      SCOPED_TRACE(name(statement, bound));
      model::Puzzle plain(
          {statement.lowest, statement.equal,
           statement.bound == BoundKind::kEach ? model::Bound::kEach : model::Bound::kSum, bound});
      const Knowledge bare(bound, statement.numbers(), statement.bound);
      Knowledge filled(bound, statement.numbers(), statement.bound);
      filled.fill_tables(filled.chunks());
      for (const Knowledge* k : std::vector<const Knowledge*>{&bare, &filled}) {
        Knowledge::Scratch scratch;
        for (std::int64_t s = statement.smallest_sum(); s <= statement.largest_sum(bound); ++s) {
          if (!plain.condition1(s)) {
            if (!plain.condition01(s)) continue;
            const std::int64_t x = k->forced_first_member(s, scratch);
            ASSERT_TRUE(plain.allowed(x, s - x)) << "s = " << s << ", x = " << x;
            EXPECT_EQ(plain.count_factor_pairs(x * (s - x), 2), 1) << "s = " << s << ", x = " << x;
            continue;
          }
          for (const model::Pair& p : plain.decompositions(s)) {
            EXPECT_EQ(k->condition2_of_decomposition(p.x, p.y, scratch), plain.condition2(p))
                << "s = " << s << ", x = " << p.x;
          }
        }
      }
    }
  }
}

}  // namespace
