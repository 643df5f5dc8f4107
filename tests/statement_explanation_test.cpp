// The explanation under every other statement with a bound against the model of the definition:
// its verdict, and every sum it relies on as meeting condition 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "explanation.h"
#include "statement_model.h"

namespace {

struct Case {
  Statement statement;
  model::Bound bound;
};

// The seven statements with a bound other than the console program's.
std::vector<Case> other_statements() {
  std::vector<Case> all;
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (const int lowest : {2, 3}) {
      for (const bool equal : {false, true}) {
        const Statement s{lowest, equal, bound};
        if (s.is_console()) continue;
        all.push_back({s, bound == BoundKind::kSum ? model::Bound::kSum : model::Bound::kEach});
      }
    }
  }
  return all;
}

// What one explanation said: its first line and every sum its lines rely on.
struct Said {
  std::string first;
  std::vector<std::int64_t> sums;
  std::size_t lines = 0;
};

Said explain(const Statement& statement, std::int64_t bound, const explain::Question& q) {
  Said said;
  statement_explanation_lines(statement, bound, q, true, [&said](const ExplanationLine& line) {
    if (said.lines++ == 0) said.first = line.text;
    said.sums.insert(said.sums.end(), line.sums.begin(), line.sums.end());
  });
  return said;
}

// Every allowed pair and every sum at a few bounds: the verdict is the definition's, and each sum
// said to meet condition 1 does.
TEST(StatementExplanation, VerdictsAndWitnessesAreTheDefinitions) {
  for (const Case& c : other_statements()) {
    for (const std::int64_t bound : {30, 65, 99, 130}) {
      model::Puzzle plain({c.statement.lowest, c.statement.equal, c.bound, bound});
      const std::vector<model::Pair> solutions = plain.solutions();
      const std::string name =
          std::to_string(c.statement.lowest) + (c.statement.equal ? " equal " : " distinct ") +
          (c.bound == model::Bound::kSum ? "sum " : "each ") + std::to_string(bound);
      for (std::int64_t x = c.statement.lowest; x <= bound; ++x) {
        for (std::int64_t y = x; y <= bound; ++y) {
          const explain::Question q = explain::Question::pair(x, y);
          if (!statement_question_error(c.statement, bound, q).empty()) {
            EXPECT_FALSE(plain.allowed(x, y)) << name << ": " << x << " " << y;
            continue;
          }
          ASSERT_TRUE(plain.allowed(x, y)) << name << ": " << x << " " << y;
          bool solution = false;
          for (const model::Pair& p : solutions) solution = solution || (p.x == x && p.y == y);
          const Said said = explain(c.statement, bound, q);
          EXPECT_EQ(said.first.find(" no es la solucion") == std::string::npos, solution)
              << name << ": " << said.first;
          for (const std::int64_t s : said.sums)
            EXPECT_TRUE(plain.condition1(s)) << name << " " << s;
        }
      }
      for (std::int64_t w = 0; w <= plain.largest_sum() + 1; ++w) {
        const explain::Question q = explain::Question::sum(w);
        if (!statement_question_error(c.statement, bound, q).empty()) {
          EXPECT_TRUE(plain.decompositions(w).empty()) << name << ": " << w;
          continue;
        }
        // A sum the statement gives no decomposition is refused, never explained.
        EXPECT_FALSE(plain.decompositions(w).empty()) << name << ": " << w;
        const Said said = explain(c.statement, bound, q);
        EXPECT_EQ(said.first.find(" no tiene solucion") == std::string::npos,
                  plain.passing(w).size() == 1)
            << name << ": " << said.first;
        for (const std::int64_t s : said.sums) EXPECT_TRUE(plain.condition1(s)) << name << " " << s;
      }
    }
  }
}

// A bound outside what the statement allows, and one past the sieve's reach, are refused.
TEST(StatementExplanation, RefusesBoundsOutOfReach) {
  const Statement each{2, false, BoundKind::kEach};
  const explain::Question q = explain::Question::pair(4, 13);
  EXPECT_NE(statement_question_error(each, 2, q), "");
  EXPECT_NE(statement_question_error(each, each.largest_explained_bound() + 1, q), "");
  EXPECT_EQ(statement_question_error(each, 13, q), "");
  EXPECT_NE(statement_question_error(each, 12, q), "");
}

}  // namespace
