// The page's text under every statement other than the console program's, against the definition
// of the puzzle (statement_model.h): each sum meeting condition 1 and whether it meets condition 3,
// each solution's block where the transcript is told it lies, the verdict, the counts and the
// progress reported on the way.
#include "statement_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "output.h"
#include "statement_model.h"

namespace {

// Where the writer says each solution block lies.
struct Blocks : SolutionBlocks {
  std::vector<std::int64_t> begins;
  std::vector<std::int64_t> ends;
  void block_begins(std::int64_t at) override { begins.push_back(at); }
  void block_ends(std::int64_t at) override { ends.push_back(at); }
};

// A statement, the words the page heads its text with, and the bounds to try: below the least
// that has a decomposition, that least, and some with solutions.
struct Case {
  Statement statement;
  const char* words;
  std::vector<std::int64_t> bounds;
};

Statement make(int lowest, bool equal, BoundKind bound) {
  Statement statement;
  statement.lowest = lowest;
  statement.equal = equal;
  statement.bound = bound;
  return statement;
}

const Case kCases[] = {
    {make(2, false, BoundKind::kEach),
     "dos numeros distintos, cada uno de 2 a M",
     {2, 3, 61, 62, 99}},
    {make(3, false, BoundKind::kEach),
     "dos numeros distintos, cada uno de 3 a M",
     {3, 4, 121, 200}},
    {make(2, true, BoundKind::kEach),
     "dos numeros, iguales o no, cada uno de 2 a M",
     {1, 2, 99, 150}},
    {make(3, true, BoundKind::kEach), "dos numeros, iguales o no, cada uno de 3 a M", {2, 3, 120}},
    {make(3, false, BoundKind::kSum),
     "dos numeros distintos, desde 3, de suma menor que SM",
     {7, 8, 100, 250}},
    {make(2, true, BoundKind::kSum),
     "dos numeros, iguales o no, desde 2, de suma menor que SM",
     {4, 5, 100, 870}},
    {make(3, true, BoundKind::kSum),
     "dos numeros, iguales o no, desde 3, de suma menor que SM",
     {-5, 6, 7, 150}},
};

// The text the definition gives: the same lines as the console's for each sum meeting condition
// 1, headed by the statement and ended by the verdict.
std::string defined_text(const Case& c, std::int64_t bound, std::int64_t& condition1,
                         std::vector<model::Pair>& solutions) {
  const bool each = c.statement.bound == BoundKind::kEach;
  const std::string name = each ? "M" : "SM";
  model::Puzzle puzzle({c.statement.lowest, c.statement.equal,
                        each ? model::Bound::kEach : model::Bound::kSum, bound});
  std::ostringstream text;
  text << "Enunciado: " << c.words << ", con " << name << " = " << bound << ".\n\n";
  condition1 = 0;
  solutions.clear();
  if (bound > 0) {
    for (std::int64_t s = 2 * c.statement.lowest; s <= puzzle.largest_sum(); ++s) {
      if (!puzzle.condition1(s)) continue;
      ++condition1;
      text << "La suma w = " << s << " cumple la condicion 1.\n";
      const std::vector<model::Pair> passing = puzzle.passing(s);
      if (passing.size() != 1) {
        text << "La suma w = " << s << " no cumple la condicion 3.\n\n";
        continue;
      }
      const model::Pair& p = passing.front();
      solutions.push_back(p);
      text << "\n******\nSolucion posible!\nx= " << p.x << "\ty= " << p.y
           << "\nLa suma w es = " << s << "\ty el producto v = " << p.x * p.y << "\n******\n\n";
    }
  }
  const char* verdict = solutions.empty()       ? "no existe"
                        : solutions.size() == 1 ? "es unica"
                                                : "es multiple";
  text << "\nLa solucion w hasta " << name << " = " << bound << " " << verdict << ".\n";
  return text.str();
}

TEST(StatementTranscript, EveryStatementWritesWhatTheDefinitionGives) {
  // How many bounds had no solution, one and several: the table must reach every verdict.
  int verdicts[3] = {0, 0, 0};
  for (const Case& c : kCases) {
    for (const std::int64_t bound : c.bounds) {
      SCOPED_TRACE(std::string(c.words) + " at " + std::to_string(bound));
      std::int64_t condition1 = 0;
      std::vector<model::Pair> solutions;
      const std::string expected = defined_text(c, bound, condition1, solutions);
      ++verdicts[std::min<std::size_t>(solutions.size(), 2)];

      std::stringbuf sink;
      Output out(&sink);
      Blocks blocks;
      std::vector<double> shares;
      std::vector<std::int64_t> counts;
      std::vector<StatementPair> told;
      const StatementTranscript found = write_statement_transcript(
          c.statement, bound, out, &blocks,
          [&](double share, std::int64_t count) {
            shares.push_back(share);
            counts.push_back(count);
          },
          [&](const StatementPair& pair) { told.push_back(pair); });
      const std::string text = sink.str();

      EXPECT_TRUE(found.written);
      EXPECT_EQ(text, expected);
      EXPECT_EQ(found.condition1, condition1);
      EXPECT_EQ(found.solutions, static_cast<std::int64_t>(solutions.size()));
      ASSERT_EQ(told.size(), solutions.size());
      for (std::size_t k = 0; k < told.size(); ++k) {
        EXPECT_EQ(told[k].x, solutions[k].x);
        EXPECT_EQ(told[k].y, solutions[k].y);
      }
      // Each block from its sum's line to its closing stars, as the page keeps them.
      ASSERT_EQ(blocks.begins.size(), solutions.size());
      ASSERT_EQ(blocks.ends.size(), solutions.size());
      for (std::size_t k = 0; k < solutions.size(); ++k) {
        const std::string block =
            text.substr(static_cast<std::size_t>(blocks.begins[k]),
                        static_cast<std::size_t>(blocks.ends[k] - blocks.begins[k]));
        EXPECT_EQ(block,
                  "La suma w = " + std::to_string(solutions[k].x + solutions[k].y) +
                      " cumple la condicion 1.\n\n******\nSolucion posible!\nx= " +
                      std::to_string(solutions[k].x) + "\ty= " + std::to_string(solutions[k].y) +
                      "\nLa suma w es = " + std::to_string(solutions[k].x + solutions[k].y) +
                      "\ty el producto v = " + std::to_string(solutions[k].x * solutions[k].y) +
                      "\n******\n");
      }
      // The progress grows to the whole, the count of sums with it.
      ASSERT_FALSE(shares.empty());
      EXPECT_EQ(shares.back(), 1.0);
      EXPECT_EQ(counts.back(), condition1);
      for (std::size_t k = 1; k < shares.size(); ++k) {
        EXPECT_LT(shares[k - 1], shares[k]);
        EXPECT_LE(counts[k - 1], counts[k]);
      }
    }
  }
  EXPECT_GT(verdicts[0], 0);
  EXPECT_GT(verdicts[1], 0);
  EXPECT_GT(verdicts[2], 0);
}

}  // namespace
