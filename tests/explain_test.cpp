// The explanations of verdicts: every witness checked apart, and every verdict against the scan
// and the map.
#include "explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bound_map.h"
#include "explanation.h"
#include "explanation_checker.h"
#include "scan.h"

namespace {

using explain::Kind;
using explain::Step;

// The steps of an explanation of the pair (x, y), or of the sum x when y is 0.
std::vector<Step> steps_of(int bound, std::int64_t x, std::int64_t y, bool full = false) {
  std::vector<Step> steps;
  explain::Options options;
  options.full = full;
  const explain::Visit keep = [&](const Step& s) { steps.push_back(s); };
  if (y == 0) {
    explain::explain_sum(bound, x, options, keep);
  } else {
    explain::explain_pair(bound, x, y, options, keep);
  }
  return steps;
}

// The problems the checker finds, one line each, headed by the question.
std::string problems(Definitions& d, std::int64_t x, std::int64_t y, bool full = false) {
  std::string text;
  for (const std::string& p :
       check_explanation(d, x, y, steps_of(static_cast<int>(d.bound()), x, y, full))) {
    text += "SM " + std::to_string(d.bound()) + " (" + std::to_string(x) + ", " +
            std::to_string(y) + "): " + p + "\n";
  }
  return text;
}

// Every finding of the scan at bound.
std::vector<Finding> scan_of(int bound) {
  std::vector<Finding> all;
  std::vector<Finding> block;
  Scan scan(bound, 0u);
  while (scan.next(block)) all.insert(all.end(), block.begin(), block.end());
  return all;
}

TEST(ExplanationChecked, EverySumAndPairAtSmallBounds) {
  // Every sum at every bound up to 300; every pair up to 120, and past it at every tenth bound.
  for (int bound = 6; bound <= 300; ++bound) {
    Definitions d(bound);
    for (int w = 5; w < bound; ++w) ASSERT_EQ(problems(d, w, 0), "");
    if (bound > 120 && bound % 10 != 0) continue;
    for (int x = 2; 2 * x + 1 < bound; ++x) {
      for (int y = x + 1; x + y < bound; ++y) ASSERT_EQ(problems(d, x, y), "");
    }
  }
}

TEST(ExplanationChecked, SolutionsAndTheirNeighboursUpToAMillion) {
  // Around both ends of every stretch of the map, on sampled bounds: the pair, its sum, and the
  // pairs next to it, all against the scan at that bound.
  const int limit = 1000000;
  const std::vector<StatementLife> map = bound_map(limit, 2);
  std::vector<int> bounds;
  for (const StatementLife& p : map) {
    for (const std::int64_t b : {p.from - 1, p.from, p.to, p.to + 1}) {
      if (b >= 6 && b <= limit) bounds.push_back(static_cast<int>(b));
    }
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  // A handful of bounds across the range keeps the default suite quick.
  std::vector<int> sampled;
  for (std::size_t k = 0; k < bounds.size(); k += std::max<std::size_t>(1, bounds.size() / 8)) {
    sampled.push_back(bounds[k]);
  }
  for (const int bound : sampled) {
    const std::vector<Finding> scan = scan_of(bound);
    Definitions d(bound, &scan);
    for (const StatementLife& p : map) {
      if ((p.pair.x + p.pair.y) >= bound) continue;
      const std::int64_t x = p.pair.x;
      const std::int64_t y = p.pair.y;
      EXPECT_EQ(problems(d, (p.pair.x + p.pair.y), 0), "");
      for (const auto& [a, b] : {std::pair{x, y}, {x - 1, y + 1}, {x + 1, y - 1}, {x, y + 1}}) {
        if (explain::candidate_pair(bound, a, b)) {
          EXPECT_EQ(problems(d, a, b), "");
        }
      }
      // The verdict on the pair is the map's.
      const Step verdict = steps_of(bound, x, y).front();
      EXPECT_EQ(verdict.holds, p.from <= bound && bound <= p.to) << bound << " " << x << " " << y;
    }
  }
}

TEST(ExplanationChecked, ShortFormCountsWhatTheFullFormWrites) {
  // Long lists of both conditions: at 1000 the sum 301 meets condition 1 with 149 decompositions
  // and fails condition 3 with none passing; the pair (2, 299) is one of them.
  for (const auto& [x, y] : {std::pair<std::int64_t, std::int64_t>{301, 0}, {2, 299}, {150, 151}}) {
    const std::vector<Step> brief = steps_of(1000, x, y);
    const std::vector<Step> full = steps_of(1000, x, y, true);
    auto count = [](const std::vector<Step>& steps, Kind kind, Kind rest) {
      std::int64_t n = 0;
      for (const Step& s : steps) n += s.kind == kind ? 1 : s.kind == rest ? s.count : 0;
      return n;
    };
    EXPECT_EQ(count(brief, Kind::kDecomposition, Kind::kMoreNotForced),
              count(full, Kind::kDecomposition, Kind::kMoreNotForced));
    EXPECT_EQ(count(brief, Kind::kHesitates, Kind::kMoreHesitating),
              count(full, Kind::kHesitates, Kind::kMoreHesitating));
    EXPECT_LT(brief.size(), full.size());
    Definitions d(1000);
    EXPECT_EQ(problems(d, x, y, true), "");
    EXPECT_EQ(problems(d, x, y), "");
  }
}

TEST(ExplanationChecked, LivesOfThePairsOfTheMap) {
  // Every pair of the map up to 6000, its ends checked at the bounds on either side; the first
  // and last bounds are the map's.
  const std::vector<StatementLife> map = bound_map(6000, 2);
  ASSERT_FALSE(map.empty());
  for (const StatementLife& p : map) {
    std::vector<Step> steps;
    explain::explain_life(6000, p.pair.x, p.pair.y, [&](const Step& s) { steps.push_back(s); });
    ASSERT_EQ(steps.front().kind, Kind::kLifeVerdict);
    EXPECT_EQ(steps.front().from, p.from);
    EXPECT_EQ(steps.front().end, p.last);
    for (const std::string& problem : check_life(p.pair.x, p.pair.y, steps))
      ADD_FAILURE() << problem;
  }
  std::vector<Step> never;
  explain::explain_life(6000, 4, 14, [&](const Step& s) { never.push_back(s); });
  EXPECT_EQ(never.front().kind, Kind::kLifeNever);
}

// However a life ends, its verdict and its last step say it as the map does: up to an exact last
// bound, for ever, or past every 64-bit bound, where only the least the last bound can be is known
// (no pair of the largest map ends there, so the steps are made by hand).
TEST(ExplanationLines, EachEndOfALifeAsTheMapSaysIt) {
  struct Case {
    std::int64_t until;  // the first bound past the life, as the reasoning carries it
    const char* verdict_end;
    const char* end_line;
  };
  const Case cases[] = {
      {1686, " hasta 1685, y para ningun otro.",
       "Desde SM = 1686 el par deja de cumplir la condicion 2, pues 52 = 2 * 26 y la suma 28 "
       "cumple la condicion 1 desde ahi (sumprod-explica 1686 28)."},
      {bounds::kNever, " en adelante, para siempre.",
       "El par cumple la condicion 2 para siempre: la suma de cada otro par de factores de 52 no "
       "cumple nunca la condicion 1."},
      {bounds::kPast64Bits, " hasta un SM de al menos 9223372036854775805.",
       "El par deja de ser solucion mas alla de todo SM de 64 bits, desde un SM de al menos "
       "9223372036854775806."},
  };
  for (const Case& c : cases) {
    Step verdict;
    verdict.kind = Kind::kLifeVerdict;
    verdict.pair = {4, 13};
    verdict.sum = 17;
    verdict.from = 66;
    verdict.end = LifeEnd::before(c.until);
    EXPECT_EQ(life_line(100, verdict).text,
              std::string("El par x= 4 y= 13 (w= 17, v= 52) es la solucion para cada SM desde 66") +
                  c.verdict_end);
    Step end = verdict;
    end.kind = Kind::kEnd;
    end.other = {2, 26};
    end.linked = 28;
    EXPECT_EQ(life_line(100, end).text, c.end_line);
  }
}

TEST(ExplanationLines, NameTheSumsTheyLinkInTheirText) {
  // Each linked sum is written in its line, with the command that explains it.
  std::vector<ExplanationLine> lines;
  explanation_lines(100, explain::Question::pair(4, 13), false,
                    [&](const ExplanationLine& l) { lines.push_back(l); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().text, "El par x= 4 y= 13 es la solucion con SM = 100.");
  std::vector<std::int64_t> linked;
  for (const ExplanationLine& l : lines) {
    for (const std::int64_t s : l.sums) {
      EXPECT_NE(l.text.find("(sumprod-explica 100 " + std::to_string(s) + ")"), std::string::npos)
          << l.text;
      linked.push_back(s);
    }
    for (const char c : l.text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << l.text;
  }
  // 17's other decompositions hesitate through 11, 23, 23, 35, 37 and 27.
  EXPECT_EQ(linked, (std::vector<std::int64_t>{11, 23, 23, 35, 37, 27}));
}

// Draws bounds up to 2^31 - 1 and questions at them: sums up to largest_sum checked whole by
// the definitions, and any sum below the bound for the witnesses that need no scan.
void random_questions(int draws, std::int64_t largest_sum, unsigned seed) {
  std::mt19937_64 random(seed);
  auto draw = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(random);
  };
  for (int k = 0; k < draws; ++k) {
    const int bound = static_cast<int>(draw(1000000, 2147483647));
    Definitions d(bound);
    const std::int64_t small = draw(8, largest_sum);
    EXPECT_EQ(problems(d, small, 0), "");
    EXPECT_EQ(problems(d, small / 3 + 1, small - small / 3 - 1), "");
    const std::int64_t w = draw(6, bound - 1);
    const std::int64_t x = draw(2, (w - 1) / 2);
    for (const Step& s : steps_of(bound, x, w - x)) {
      // Each witness multiplies out and sits on the right side of the bound.
      if (s.kind == Kind::kDecomposition) {
        EXPECT_EQ(s.pair.x + s.pair.y, w);
        if (s.forced == explain::Forced::kNo) {
          EXPECT_EQ(s.other.x * s.other.y, s.pair.x * s.pair.y);
          EXPECT_LT(s.other.x + s.other.y, bound);
        } else {
          EXPECT_TRUE(d.forced(s.pair.x, s.pair.y)) << bound << " " << s.pair.x;
        }
      }
      if (s.kind == Kind::kOtherFails) {
        EXPECT_TRUE(d.forced(s.decisive.x, s.decisive.y)) << bound << " " << s.decisive.x;
      }
      if (s.kind == Kind::kOtherFails || s.kind == Kind::kOtherMeets) {
        EXPECT_EQ(s.other.x * s.other.y, x * (w - x));
        EXPECT_LT(s.sum, bound);
      }
    }
  }
}

TEST(ExplanationChecked, RandomQuestionsAtLargeBounds) { random_questions(8, 150, 17); }

// In the slow label: more draws, larger sums checked whole.
TEST(ExplanationCheckedSlow, RandomQuestionsAtLargeBounds) { random_questions(200, 400, 31); }

}  // namespace
