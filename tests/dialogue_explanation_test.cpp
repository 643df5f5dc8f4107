// The explanation of a pair's fate in a dialogue against the plain model of
// tests/dialogue_model.h: the announcement it says removes the pair and the witness it gives; and a
// dialogue read from a file as from the command line.
#include "dialogue_explanation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dialogue_model.h"
#include "explain_cli.h"

namespace {

using dialogue::Announcement;
using dialogue::Person;
using dialogue::Target;

dialogue_model::Say say_of(const Announcement& a) {
  return {a.speaker == Person::kS, a.about_other, a.knows, a.past, a.target == Target::kOther};
}

std::vector<std::string> pair_lines(const Statement& s, std::int64_t bound,
                                    const dialogue::Dialogue& d, std::int64_t x, std::int64_t y) {
  std::vector<std::string> lines;
  dialogue_pair_lines(s, bound, d, x, y,
                      [&lines](const ExplanationLine& line) { lines.push_back(line.text); });
  return lines;
}

// For every pair at small bounds, the explanation names as the one that removes it the first
// announcement after which the model no longer has it, and its witness pairs are pairs the model
// had before that announcement.
TEST(DialogueExplanation, NamesTheAnnouncementThatRemovesEachPair) {
  std::mt19937_64 random(99);
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (int lowest = 1; lowest <= 3; ++lowest) {
      const Statement s{lowest, lowest == 1, bound};
      const std::int64_t limit = bound == BoundKind::kSum ? 40 : 24;
      for (int round = 0; round < 4; ++round) {
        dialogue::Dialogue d;
        std::vector<dialogue_model::Say> says;
        for (int k = 0; k < 6; ++k) {
          Announcement a;
          a.speaker = random() % 2 == 0 ? Person::kS : Person::kP;
          a.about_other = random() % 2 == 0;
          a.knows = random() % 3 == 0;
          a.past = random() % 4 == 0;
          a.target = random() % 4 == 0 ? Target::kOther : Target::kPair;
          d.items.push_back(dialogue::Item{0, a, {}});
          says.push_back(say_of(a));
        }
        const dialogue_model::Pairs start =
            dialogue_model::all_pairs(s.lowest, s.equal, bound == BoundKind::kEach, limit);
        // The model's sets after each announcement.
        std::vector<dialogue_model::Pairs> after;
        for (std::size_t k = 1; k <= says.size(); ++k) {
          after.push_back(dialogue_model::say_all(
              start, std::vector<dialogue_model::Say>(says.begin(), says.begin() + k)));
        }
        for (const dialogue_model::Pair& p : start) {
          std::size_t removed_by = 0;
          while (removed_by < after.size() && after[removed_by].count(p) == 1) ++removed_by;
          const std::vector<std::string> lines = pair_lines(s, limit, d, p.first, p.second);
          const std::string& last = lines.back();
          const std::string context = d.text() + ", " + std::to_string(p.first) + " " +
                                      std::to_string(p.second) + ": " + last;
          if (removed_by == after.size()) {
            EXPECT_EQ(last.rfind("Tras todo el dialogo", 0), 0u) << context;
            continue;
          }
          const std::string heading = "Anuncio " + std::to_string(removed_by + 1) + ", ";
          ASSERT_EQ(last.rfind(heading, 0), 0u) << context;
          EXPECT_NE(last.find(": quita el par"), std::string::npos) << context;
          // Every pair the witness names ("a + b", "a * b") was there before the announcement.
          const dialogue_model::Pairs& had = removed_by == 0 ? start : after[removed_by - 1];
          const std::string why = last.substr(last.find(", pues "));
          std::size_t named = 0;
          for (std::size_t at = 0; at < why.size(); ++at) {
            long long a = 0;
            long long b = 0;
            char sign = 0;
            int used = 0;
            if ((at == 0 || why[at - 1] == ' ') &&
                std::sscanf(why.c_str() + at, "%lld %c %lld%n", &a, &sign, &b, &used) == 3 &&
                (sign == '+' || sign == '*')) {
              ++named;
              const dialogue_model::Pairs& among =
                  says[removed_by].past && removed_by > 0
                      ? (removed_by == 1 ? start : after[removed_by - 2])
                      : had;
              EXPECT_EQ(among.count({a, b}), 1u) << context << " names " << a << " " << b;
              at += static_cast<std::size_t>(used);
            }
          }
          EXPECT_GE(named, 1u) << context;
        }
      }
    }
  }
}

TEST(DialogueExplanation, ReadsADialogueFromAFileAsFromTheCommandLine) {
  const std::string path = ::testing::TempDir() + "dialogue_explanation_test.txt";
  {
    std::ofstream file(path, std::ios::binary);
    file << "# Freudenthal\nS no sabe\r\nS sabe que P no sabe\n\nP sabe\nS sabe\n";
  }
  const char* from_file[] = {"sumprod-explica", "--dialogo-archivo", path.c_str(), "100"};
  const char* from_line[] = {"sumprod-explica", "--dialogo",
                             "S no sabe; S sabe que P no sabe; P sabe; S sabe", "100"};
  ExplainOptions file_options;
  ExplainOptions line_options;
  std::string error;
  ASSERT_TRUE(parse_explain_arguments(4, from_file, file_options, error)) << error;
  ASSERT_TRUE(parse_explain_arguments(4, from_line, line_options, error)) << error;
  EXPECT_EQ(file_options.dialogue.text(), line_options.dialogue.text());

  // An error in a file says its line.
  {
    std::ofstream file(path, std::ios::binary);
    file << "S no sabe\nS sabe que P no sabe\nP sabee\n";
  }
  ExplainOptions bad;
  EXPECT_FALSE(parse_explain_arguments(4, from_file, bad, error));
  EXPECT_EQ(error,
            "el dialogo no se entiende en el anuncio 3 (linea 3, columna 3): se esperaba 'sabe' o "
            "'sabia', no 'sabee'");
  std::remove(path.c_str());
}

}  // namespace
