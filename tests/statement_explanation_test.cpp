// The explanation under every other statement with a bound against the model of the definition:
// its verdict, and every sum it relies on as meeting condition 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bounds.h"
#include "explain.h"
#include "explanation.h"
#include "statement_map.h"
#include "statement_model.h"
#include "statement_witnesses.h"

namespace {

struct Case {
  Statement statement;
  model::Bound bound;
};

// The statements with a bound: the seven other than the console program's, or all eight.
std::vector<Case> bounded_statements(bool with_console) {
  std::vector<Case> all;
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (const int lowest : {2, 3}) {
      for (const bool equal : {false, true}) {
        const Statement s{lowest, equal, bound};
        if (s.is_console() && !with_console) continue;
        all.push_back({s, bound == BoundKind::kSum ? model::Bound::kSum : model::Bound::kEach});
      }
    }
  }
  return all;
}
std::vector<Case> other_statements() { return bounded_statements(false); }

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

// The least bound from which the product x * y has an allowed factor pair other than (x, y),
// straight from the pairs of its divisors.
std::int64_t first_other_pair_bound(const Statement& statement, std::int64_t x, std::int64_t y) {
  std::int64_t least = bounds::kNever;
  const std::int64_t v = x * y;
  for (std::int64_t d = statement.lowest; d * d <= v; ++d) {
    if (v % d != 0 || d == x || (d * d == v && !statement.equal)) continue;
    least = std::min(least, statement.first_bound(d, v / d));
  }
  return least;
}

// Each witness an explanation shows, under every statement with a bound, at every sum and
// decomposition of a few bounds: its verdict is the definition's, and the pair it names has the
// property it is named for.
TEST(StatementExplanation, WitnessesAreWhatTheyAreSaidToBe) {
  for (const Case& c : bounded_statements(true)) {
    for (const std::int64_t bound :
         {c.statement.smallest_bound(), std::int64_t{41}, std::int64_t{100}, std::int64_t{257}}) {
      model::Puzzle plain({c.statement.lowest, c.statement.equal, c.bound, bound});
      const auto witnesses = statement_witnesses(c.statement, bound);
      const std::string name =
          std::to_string(c.statement.lowest) + (c.statement.equal ? " equal " : " distinct ") +
          (c.bound == model::Bound::kSum ? "sum " : "each ") + std::to_string(bound);
      for (std::int64_t s = 0; s <= plain.largest_sum() + 1; ++s) {
        const std::vector<model::Pair> decompositions = plain.decompositions(s);
        ASSERT_EQ(witnesses->decompositions(s), static_cast<std::int64_t>(decompositions.size()))
            << name << " " << s;
        if (decompositions.empty()) continue;
        ASSERT_EQ(witnesses->first_member(s), decompositions.front().x) << name << " " << s;
        StatementPair forced;
        const bool meets = witnesses->condition1(s, forced);
        ASSERT_EQ(meets, plain.condition1(s)) << name << " " << s;
        if (!meets && decompositions.size() > 1) {
          // The decomposition that gives the pair away: allowed, and alone with its product.
          EXPECT_EQ(forced.x + forced.y, s) << name << " " << s;
          EXPECT_TRUE(plain.allowed(forced.x, forced.y)) << name << " " << s;
          EXPECT_EQ(plain.count_factor_pairs(forced.x * forced.y, 2), 1) << name << " " << s;
        }
        for (const model::Pair& p : decompositions) {
          const std::int64_t v = p.x * p.y;
          StatementPair other;
          const bool has_other = witnesses->other_pair(p.x, p.y, other);
          ASSERT_EQ(has_other, plain.count_factor_pairs(v, 2) == 2) << name << " " << p.x;
          if (has_other) {
            EXPECT_TRUE(other.x * other.y == v && other.x != p.x && plain.allowed(other.x, other.y))
                << name << " " << p.x << " " << p.y << ": " << other.x << " " << other.y;
          }
          EXPECT_EQ(witnesses->other_pair_bound(p.x, p.y),
                    first_other_pair_bound(c.statement, p.x, p.y))
              << name << " " << p.x << " " << p.y;
          if (!meets) continue;
          const bool passes = witnesses->meeting_pairs(p.x, p.y, other) == 1;
          ASSERT_EQ(passes, plain.condition2(p)) << name << " " << p.x << " " << p.y;
          if (!passes) {
            EXPECT_TRUE(other.x * other.y == v && other.x != p.x &&
                        plain.allowed(other.x, other.y) && plain.condition1(other.x + other.y))
                << name << " " << p.x << " " << p.y << ": " << other.x << " " << other.y;
          }
        }
        const std::vector<model::Pair> passing = plain.passing(s);
        StatementPair one;
        const int count = witnesses->passing_decompositions(s, one);
        EXPECT_EQ(count, std::min<int>(2, static_cast<int>(passing.size()))) << name << " " << s;
        if (passing.size() == 1) {
          EXPECT_TRUE(one.x == passing.front().x && one.y == passing.front().y) << name << " " << s;
        }
      }
    }
  }
}

// The puzzle of the model under the statement at a bound, kept for the bounds asked again.
class Models {
 public:
  Models(const Statement& statement, model::Bound kind) : statement_(statement), kind_(kind) {}
  model::Puzzle& at(std::int64_t bound) {
    auto found = at_.find(bound);
    if (found == at_.end()) {
      found = at_.emplace(bound, model::Puzzle({statement_.lowest, statement_.equal, kind_, bound}))
                  .first;
    }
    return found->second;
  }

 private:
  Statement statement_;
  model::Bound kind_;
  std::map<std::int64_t, model::Puzzle> at_;
};

// The life of every pair on the map of each other statement with a bound on the sum: its verdict
// is the map's, and each step holds in the model at the bounds on either side of the one it names.
TEST(StatementExplanation, LivesOfThePairsOfTheMap) {
  const std::int64_t limit = 6000;
  for (const Case& c : other_statements()) {
    if (c.statement.bound != BoundKind::kSum) continue;
    Models models(c.statement, c.bound);
    model::Puzzle unbounded({c.statement.lowest, c.statement.equal, model::Bound::kNone, 0});
    const StatementMap map = statement_map(c.statement, limit, {}, 0u);
    ASSERT_FALSE(map.lives.empty());
    for (const StatementLife& life : map.lives) {
      const std::int64_t x = life.pair.x;
      const std::int64_t y = life.pair.y;
      const std::int64_t w = x + y;
      const std::string name = std::to_string(c.statement.lowest) +
                               (c.statement.equal ? " equal " : " distinct ") + std::to_string(x) +
                               " " + std::to_string(y);
      // A pair of the product x * y other than (x, y) that the statement allows.
      const auto other_of = [&](const explain::Pair& other, std::int64_t a, std::int64_t b) {
        return other.x * other.y == a * b && other.x != a && unbounded.allowed(other.x, other.y);
      };
      std::vector<explain::Step> steps;
      explain::explain_life(
          static_cast<int>(limit), x, y, [&](const explain::Step& s) { steps.push_back(s); },
          c.statement.numbers());
      ASSERT_EQ(steps.front().kind, explain::Kind::kLifeVerdict) << name;
      EXPECT_EQ(steps.front().from, life.from) << name;
      EXPECT_EQ(steps.front().end, life.last) << name;
      for (const explain::Step& s : steps) {
        switch (s.kind) {
          case explain::Kind::kStartCondition1: {
            EXPECT_TRUE(models.at(s.from).condition1(w) && !models.at(s.from - 1).condition1(w))
                << name;
            if (s.decisive.x != 0) {
              EXPECT_EQ(s.decisive.x + s.decisive.y, w) << name;
              EXPECT_EQ(models.at(s.from - 1).count_factor_pairs(s.decisive.x * s.decisive.y, 2), 1)
                  << name;
              EXPECT_TRUE(other_of(s.least, s.decisive.x, s.decisive.y) &&
                          s.least.x + s.least.y == s.from - 1)
                  << name;
            }
            break;
          }
          case explain::Kind::kEnd:
            if (s.end.is_forever() || s.end.is_far()) break;
            [[fallthrough]];
          case explain::Kind::kStartCondition2: {
            const explain::Pair stopping =
                s.kind == explain::Kind::kEnd ? explain::Pair{x, y} : s.decisive;
            const std::int64_t bound = s.kind == explain::Kind::kEnd ? s.end.last() + 1 : s.from;
            EXPECT_TRUE(stopping.x + stopping.y == w && other_of(s.other, stopping.x, stopping.y) &&
                        s.linked == s.other.x + s.other.y)
                << name;
            EXPECT_TRUE(models.at(bound).condition1(s.linked) &&
                        !models.at(bound - 1).condition1(s.linked))
                << name << " " << bound;
            EXPECT_TRUE(models.at(bound - 1).condition1(w) &&
                        models.at(bound - 1).condition2({stopping.x, stopping.y}) &&
                        !models.at(bound).condition2({stopping.x, stopping.y}))
                << name << " " << bound;
            break;
          }
          case explain::Kind::kNeverMeets:
            EXPECT_TRUE(other_of(s.other, x, y) && s.sum == s.other.x + s.other.y) << name;
            // Even, or with a decomposition whose product has a single pair at every bound.
            if (s.least.x == 0) {
              EXPECT_EQ(s.sum % 2, 0) << name;
            } else {
              EXPECT_TRUE(s.least.x + s.least.y == s.sum &&
                          unbounded.allowed(s.least.x, s.least.y) &&
                          unbounded.count_factor_pairs(s.least.x * s.least.y, 2) == 1)
                  << name << ": " << s.least.x << " + " << s.least.y;
            }
            break;
          default:
            break;
        }
      }
    }
  }
}

// Why a pair is not the solution at a bound, under every statement with a bound, for every pair
// the statement allows with no bound up to a little past the bound: the reason is the first
// condition the definition finds failing, and its witness shows it.
TEST(StatementExplanation, WhyNotTheSolutionIsTheFirstConditionThatFails) {
  int kinds[6] = {0, 0, 0, 0, 0, 0};
  for (const Case& c : bounded_statements(true)) {
    for (const std::int64_t bound : {std::int64_t{30}, std::int64_t{65}, std::int64_t{99}}) {
      model::Puzzle plain({c.statement.lowest, c.statement.equal, c.bound, bound});
      const auto witnesses = statement_witnesses(c.statement, bound);
      for (std::int64_t x = c.statement.lowest; x <= bound + 5; ++x) {
        for (std::int64_t y = x; y <= bound + 5; ++y) {
          if (!c.statement.allows(x, y, bounds::kNever)) continue;
          const std::string name =
              std::to_string(c.statement.lowest) + (c.statement.equal ? " equal " : " distinct ") +
              (c.bound == model::Bound::kSum ? "sum " : "each ") + std::to_string(bound) + ": " +
              std::to_string(x) + " " + std::to_string(y);
          const NotSolution why = why_not_solution(*witnesses, {x, y});
          ++kinds[why.kind];
          const std::int64_t w = x + y;
          const StatementPair& o = why.witness;
          if (!plain.allowed(x, y)) {
            EXPECT_EQ(why.kind, NotSolution::kNotAllowed) << name;
            continue;
          }
          if (!plain.condition01(w)) {
            EXPECT_EQ(why.kind, NotSolution::kOneDecomposition) << name;
            continue;
          }
          if (!plain.condition1(w)) {
            ASSERT_EQ(why.kind, NotSolution::kCondition1) << name;
            EXPECT_TRUE(o.x + o.y == w && plain.allowed(o.x, o.y) &&
                        plain.count_factor_pairs(o.x * o.y, 2) == 1)
                << name;
            continue;
          }
          if (!plain.condition2({x, y})) {
            ASSERT_EQ(why.kind, NotSolution::kCondition2) << name;
            EXPECT_TRUE(o.x * o.y == x * y && o.x != x && plain.allowed(o.x, o.y) &&
                        plain.condition1(o.x + o.y))
                << name;
            continue;
          }
          if (plain.passing(w).size() != 1) {
            ASSERT_EQ(why.kind, NotSolution::kCondition3) << name;
            EXPECT_TRUE(o.x + o.y == w && o.x != x && plain.allowed(o.x, o.y) &&
                        plain.condition2({o.x, o.y}))
                << name;
            continue;
          }
          EXPECT_EQ(why.kind, NotSolution::kSolution) << name;
        }
      }
    }
  }
  for (const int count : kinds) EXPECT_GT(count, 0);
}

// The life of each pair on the map of every statement with a bound on each number: its first line
// names the map's stretches, and a life for ever lists every other pair of the product, each sum
// even or with a decomposition whose product has a single pair at every bound.
TEST(StatementExplanation, LivesWithABoundOnEachNumber) {
  const std::int64_t limit = 6000;
  int forever = 0;
  int ends = 0;
  for (const Case& c : other_statements()) {
    if (c.statement.bound != BoundKind::kEach) continue;
    model::Puzzle unbounded({c.statement.lowest, c.statement.equal, model::Bound::kNone, 0});
    for (const StatementLife& life : statement_map(c.statement, limit, {}, 0u).lives) {
      const StatementPair& p = life.pair;
      std::vector<std::string> lines;
      statement_life_lines(c.statement, limit, p,
                           [&lines](const ExplanationLine& line) { lines.push_back(line.text); });
      ASSERT_GE(lines.size(), 2U);
      const std::string from = "desde " + std::to_string(life.from);
      EXPECT_NE(lines[0].find(from), std::string::npos) << lines[0];
      if (!life.lasting || !life.last.is_forever()) {
        ++ends;
        const std::int64_t last = life.lasting ? life.last.last() : life.to;
        EXPECT_NE(lines[0].find(from + " hasta " + std::to_string(last)), std::string::npos)
            << lines[0];
        continue;
      }
      ++forever;
      const std::vector<NeverMeeting> never = other_pairs_never_meeting(c.statement, p);
      EXPECT_EQ(never.size() + 1, unbounded.factor_pairs(p.x * p.y).size()) << p.x << " " << p.y;
      for (const NeverMeeting& n : never) {
        EXPECT_TRUE(n.other.x * n.other.y == p.x * p.y && unbounded.allowed(n.other.x, n.other.y));
        const std::int64_t s = n.other.x + n.other.y;
        if (n.forced.x == 0) {
          EXPECT_EQ(s % 2, 0);
        } else {
          EXPECT_TRUE(n.forced.x + n.forced.y == s && unbounded.allowed(n.forced.x, n.forced.y) &&
                      unbounded.count_factor_pairs(n.forced.x * n.forced.y, 2) == 1)
              << s;
        }
      }
    }
  }
  EXPECT_GT(forever, 0);
  EXPECT_GT(ends, 0);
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
