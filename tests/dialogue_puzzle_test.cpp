// The dialogue engine against the plain model of tests/dialogue_model.h on random dialogues, the
// classic dialogue against the puzzle's own solutions, the dialogues people pose, and how a
// dialogue is read or refused.
#include "dialogue_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dialogue_model.h"
#include "statement_map.h"
#include "statement_puzzle.h"

namespace {

using dialogue::Announcement;
using dialogue::Dialogue;
using dialogue::Item;
using dialogue::Person;
using dialogue::Target;

// Spelled exactly as text() writes a dialogue back: the reading test expects this string to come
// back unchanged, and expects the same dialogue laid out over several lines to come back as this
// string.
const char kClassic[] = "S no sabe; S sabe que P no sabe; P sabe; S sabe";

// Every statement a dialogue takes: numbers from 1, 2 or 3, equal or not, either bound.
std::vector<Statement> every_statement() {
  // Two bounds, three lowest numbers and two choices of equal give 12 statements. The random tests
  // draw from one generator while walking this list, so a change of its order or length changes
  // which dialogues each statement is tried with.
  std::vector<Statement> all;
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (int lowest = 1; lowest <= 3; ++lowest) {
      for (const bool equal : {false, true}) all.push_back(Statement{lowest, equal, bound});
    }
  }
  return all;
}

// Labels a failure with the statement and bound to reproduce, as in "SM = 60, desde 2, distintos".
std::string describe(const Statement& s, std::int64_t limit) {
  return std::string(s.bound == BoundKind::kEach ? "M = " : "SM = ") + std::to_string(limit) +
         ", desde " + std::to_string(s.lowest) + (s.equal ? ", iguales" : ", distintos");
}

// Filled by position, so the order must stay that of the fields of Say: by_s, about_other, knows,
// past, number. All five are bool, and two of them swapped would still compile.
dialogue_model::Say say_of(const Announcement& a) {
  return {a.speaker == Person::kS, a.about_other, a.knows, a.past, a.target == Target::kOther};
}

// Repeated groups are unfolded by flat() before the model sees them, so the model says every round
// one by one and knows nothing of repetition. It uses the grouped walk, since the plain one is too
// slow at the larger bounds; GroupedEqualsThePlainestWalk ties the two together.
dialogue_model::Pairs model_answer(const Statement& s, std::int64_t limit, const Dialogue& d) {
  std::vector<dialogue_model::Say> says;
  for (const Announcement& a : d.flat()) says.push_back(say_of(a));
  return dialogue_model::say_all_grouped(
      dialogue_model::all_pairs(s.lowest, s.equal, s.bound == BoundKind::kEach, limit), says);
}

// Collected into a set to compare with the model's, which drops the order solve gives its pairs
// in. That order is checked where vectors are compared, in the classic and the posed dialogues.
dialogue_model::Pairs engine_answer(const Statement& s, std::int64_t limit, const Dialogue& d) {
  dialogue_model::Pairs left;
  for (const StatementPair& p : dialogue::solve(s, limit, d)) left.insert({p.x, p.y});
  return left;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion returns without a value and
// cannot stand in a function that returns one. When the text is refused the test is marked failed
// and the caller goes on with whatever parse left in d.
Dialogue read(const std::string& text) {
  Dialogue d;
  std::string error;
  EXPECT_TRUE(dialogue::parse(text, d, error)) << text << ": " << error;
  return d;
}

// A random dialogue of at most `most` announcements said, some of them in repeated groups.
Dialogue random_dialogue(std::mt19937_64& random, int most) {
  // Each field is drawn in a statement of its own, which fixes the order of the draws. With the
  // remainders taken directly from mt19937_64, whose sequence the standard defines, a seed gives
  // the same announcements with any library; a standard distribution would not promise that.
  const auto announcement = [&random]() {
    Announcement a;
    a.speaker = random() % 2 == 0 ? Person::kS : Person::kP;
    a.about_other = random() % 2 == 0;
    a.knows = random() % 3 == 0;  // "no sabe" more often, or little is left
    // This may fall on the very first announcement, which has none before it. The model then
    // judges it among the starting pairs, since its earlier set begins as a copy of them.
    a.past = random() % 4 == 0;
    a.target = random() % 4 == 0 ? Target::kOther : Target::kPair;
    return a;
  };
  Dialogue d;
  int said = 0;
  // From 1 to most, counted as announcements said: a group of 2 said 3 times counts as 6.
  const int wanted = 1 + static_cast<int>(random() % static_cast<unsigned>(most));
  while (said < wanted) {
    Item item;
    const int room = wanted - said;
    // A group needs room for two announcements, so the last single place is always filled by a
    // plain one.
    if (room >= 2 && random() % 4 == 0) {
      const int size = 1 + static_cast<int>(random() % 2);
      // Capped by room / size so that the group never says more than is left. With room 5, size 2
      // and a draw of 4 rounds, 5 / 2 = 2 wins: 4 announcements are said and one place remains.
      // The loop therefore ends with said equal to wanted.
      const int times = std::max(1, std::min(room / size, 1 + static_cast<int>(random() % 5)));
      item.times = times;
      // A plain announcement is an item with times 0 and an empty group; a group has times of at
      // least 1 and its announcements inside.
      for (int k = 0; k < size; ++k) item.group.push_back(Item{0, announcement(), {}});
      said += times * size;
    } else {
      item.announcement = announcement();
      ++said;
    }
    d.items.push_back(item);
  }
  return d;
}

// The generator is taken by reference so that successive calls go on along one sequence instead of
// repeating the same dialogues. A mismatch leaves only this function, as ASSERT does, so the
// calling test still tries its remaining statements and bounds.
void expect_engine_as_model(const Statement& s, std::int64_t limit, std::mt19937_64& random,
                            int dialogues) {
  for (int k = 0; k < dialogues; ++k) {
    const Dialogue d = random_dialogue(random, 12);
    ASSERT_EQ(engine_answer(s, limit, d), model_answer(s, limit, d))
        << describe(s, limit) << ": " << d.text();
  }
}

// The seed is fixed, so a failure comes back on every run with the same dialogue.
TEST(DialogueEngine, SaysRandomDialoguesAsTheModelAtEveryBoundUpTo60) {
  std::mt19937_64 random(20270101);
  for (const Statement& s : every_statement()) {
    for (std::int64_t limit = dialogue::smallest_bound(s); limit <= 60; ++limit) {
      expect_engine_as_model(s, limit, random, 3);
    }
  }
}

TEST(DialogueEngine, SaysRandomDialoguesAsTheModelAtSampledBoundsUpTo300) {
  std::mt19937_64 random(314159);
  for (const Statement& s : every_statement()) {
    for (int k = 0; k < 3; ++k) {
      // The remainder runs from 0 to 239, so the bound runs from 61, just after the exhaustive
      // test ends, to 300.
      const std::int64_t limit = 61 + static_cast<std::int64_t>(random() % 240);
      expect_engine_as_model(s, limit, random, 1);
    }
    // The top bound is tried for every statement, whatever the three draws above gave.
    expect_engine_as_model(s, 300, random, 1);
  }
}

// The grouped model itself against the plainest walk, which looks at every pair for every pair.
TEST(DialogueModel, GroupedEqualsThePlainestWalk) {
  std::mt19937_64 random(7);
  for (const Statement& s : every_statement()) {
    // The bounds stay small because the plain walk is costly: for an announcement about the other
    // person it goes through all pairs for each candidate of each pair.
    for (std::int64_t limit = dialogue::smallest_bound(s); limit <= 24; limit += 3) {
      const Dialogue d = random_dialogue(random, 8);
      std::vector<dialogue_model::Say> says;
      for (const Announcement& a : d.flat()) says.push_back(say_of(a));
      const dialogue_model::Pairs pairs =
          dialogue_model::all_pairs(s.lowest, s.equal, s.bound == BoundKind::kEach, limit);
      ASSERT_EQ(dialogue_model::say_all(pairs, says), dialogue_model::say_all_grouped(pairs, says))
          << describe(s, limit) << ": " << d.text();
    }
  }
}

// Told one number, knowing the other's is knowing the pair: the engine's shortcut, against the
// model, which asks each on its own.
TEST(DialogueModel, KnowingTheOtherNumberIsKnowingThePair) {
  // A sum and a product together fix x <= y, so pairs that share one number all differ in the
  // other. With sum 7, (2, 5) has product 10 and (3, 4) has product 12: there are as many other
  // numbers as pairs, and one is single exactly when the other is.
  for (const Statement& s : every_statement()) {
    const dialogue_model::Pairs pairs =
        dialogue_model::all_pairs(s.lowest, s.equal, s.bound == BoundKind::kEach, 40);
    for (const dialogue_model::Pair& p : pairs) {
      for (const bool by_s : {true, false}) {
        ASSERT_EQ(dialogue_model::knows(by_s, true, p, pairs),
                  dialogue_model::knows(by_s, false, p, pairs));
      }
    }
  }
}

// The classic dialogue through the engine, against the puzzle's solutions at each bound.
void expect_classic_as_puzzle(std::int64_t from, std::int64_t to, std::int64_t step) {
  const Dialogue classic = read(kClassic);
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (int lowest = 2; lowest <= 3; ++lowest) {
      for (const bool equal : {false, true}) {
        const Statement s{lowest, equal, bound};
        // Built once for the largest bound and then set to each limit in turn, rather than built
        // anew for every bound.
        StatementPuzzle puzzle(s, to);
        // A `from` below the statement's smallest bound, such as 0, starts at that smallest bound.
        for (std::int64_t limit = std::max(from, s.smallest_bound()); limit <= to; limit += step) {
          puzzle.set_limit(limit);
          std::vector<StatementPair> expected = puzzle.solutions();
          ASSERT_EQ(dialogue::solve(s, limit, classic), expected) << describe(s, limit);
        }
      }
    }
  }
}

TEST(DialogueClassic, LeavesThePuzzlesSolutionsAtEveryBoundUpTo400) {
  expect_classic_as_puzzle(0, 400, 1);
}

// Goes on at 401, where the test above stops. Its own suite name lets a test filter leave it out.
TEST(DialogueClassicSlow, LeavesThePuzzlesSolutionsAtEveryBoundUpTo2000) {
  expect_classic_as_puzzle(401, 2000, 1);
}

// The map of the classic dialogue over every bound, against the puzzle's own map.
TEST(DialogueMap, OfTheClassicDialogueIsThePuzzlesMap) {
  const Dialogue classic = read(kClassic);
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (int lowest = 2; lowest <= 3; ++lowest) {
      for (const bool equal : {false, true}) {
        const Statement s{lowest, equal, bound};
        const std::int64_t limit = bound == BoundKind::kSum ? 160 : 100;
        const StatementMap expected = statement_map(s, limit);
        const StatementMap got = dialogue::dialogue_map(s, limit, classic);
        // Fatal, because the loop below indexes both lists by the length of one; the same holds
        // for the stretches.
        ASSERT_EQ(got.lives.size(), expected.lives.size()) << describe(s, limit);
        for (std::size_t k = 0; k < got.lives.size(); ++k) {
          EXPECT_EQ(got.lives[k].pair, expected.lives[k].pair) << describe(s, limit);
          EXPECT_EQ(got.lives[k].from, expected.lives[k].from) << describe(s, limit);
          EXPECT_EQ(got.lives[k].to, expected.lives[k].to) << describe(s, limit);
          EXPECT_EQ(got.lives[k].lasting, expected.lives[k].lasting) << describe(s, limit);
        }
        ASSERT_EQ(got.stretches.size(), expected.stretches.size()) << describe(s, limit);
        for (std::size_t k = 0; k < got.stretches.size(); ++k) {
          EXPECT_EQ(got.stretches[k].from, expected.stretches[k].from) << describe(s, limit);
          EXPECT_EQ(got.stretches[k].to, expected.stretches[k].to) << describe(s, limit);
          EXPECT_EQ(got.stretches[k].solutions, expected.stretches[k].solutions)
              << describe(s, limit);
        }
      }
    }
  }
}

// One row of the table below. The limit follows the statement's bound: kSum asks for x + y <
// limit, while kEach asks for y <= limit, so "x < y < 100" is written as 99.
struct Posed {
  const char* what;
  Statement statement;
  std::int64_t limit;
  const char* text;
  // Listed by sum and then by x, the order solve gives; the comparison is between vectors, so a
  // row in another order fails.
  std::vector<StatementPair> expected;  // as the model gives it, and where known as published
};

// The dialogues people pose, each with the pairs left at its bound.
TEST(DialoguePosed, LeaveWhatTheModelLeaves) {
  // clang-format off
  const std::vector<Posed> posed = {
      {"the classic, 1 < x < y, x + y < 100 (published: 4 y 13)",
       Statement{2, false, BoundKind::kSum}, 100, kClassic, {{4, 13}}},
      {"the classic, 1 < x < y < 100 (M = 99; published: 4 y 13)",
       Statement{2, false, BoundKind::kEach}, 99, kClassic, {{4, 13}}},
      {"P speaking first", Statement{2, false, BoundKind::kSum}, 100,
       "P no sabe; S sabia que P no sabia; P sabe; S sabe", {{4, 13}}},
      {"about the other's number, 2 to 20, equal allowed (published: none as first printed)",
       Statement{2, true, BoundKind::kEach}, 20,
       "S sabe que P no sabe la suma; P sabe la suma; S sabe el producto", {}},
      {"seven rounds of 'no lo se', 1 to 99, equal allowed",
       Statement{1, true, BoundKind::kEach}, 99, "7 veces (P no sabe; S no sabe); P sabe",
       {{77, 84}}},
      {"P knows when asked the fifth time, 1 to 9, equal allowed",
       Statement{1, true, BoundKind::kEach}, 9, "4 veces (P no sabe; S no sabe); P sabe",
       {{2, 8}}},
      {"the classic from 1", Statement{1, false, BoundKind::kSum}, 100, kClassic,
       {{1, 6}, {1, 8}, {7, 8}, {1, 16}, {8, 11}, {4, 19}}},
  };
  // clang-format on
  for (const Posed& p : posed) {
    const Dialogue d = read(p.text);
    const dialogue_model::Pairs model = model_answer(p.statement, p.limit, d);
    std::vector<StatementPair> from_model;
    for (const auto& q : model) from_model.push_back({q.first, q.second});
    // The model's set runs by x and then y, and has to be put in the engine's order. In the
    // classic from 1, the set has (1, 16) before (7, 8), but their sums 17 and 15 turn them round.
    // Among pairs of equal sum, x alone tells them apart, so no two pairs tie.
    std::sort(from_model.begin(), from_model.end(),
              [](const StatementPair& a, const StatementPair& b) {
                return a.x + a.y != b.x + b.y ? a.x + a.y < b.x + b.y : a.x < b.x;
              });
    // The engine is held against the model and the model against the table, so a failure shows
    // which of them departs: a wrong row in the table fails only the second check.
    EXPECT_EQ(dialogue::solve(p.statement, p.limit, d), from_model) << p.what;
    EXPECT_EQ(from_model, p.expected) << p.what;
    // Printed for whoever reads the test's output; no check depends on it.
    for (const auto& q : from_model)
      std::printf("%s: %lld %lld\n", p.what, (long long)q.x, (long long)q.y);
  }
}

// A repeated group said no further once two rounds in a row removed nothing: the same as saying
// every round, checked on long repetitions.
TEST(DialogueEngine, StopsARepetitionOnlyWhenLaterRoundsChangeNothing) {
  // One idle round is not enough to stop, because an announcement in the past is judged among the
  // pairs before the previous one. After a single idle round that earlier set may still shrink to
  // the present one, and the next round may then remove pairs. After a second idle round both sets
  // are equal and nothing more can change.
  const Statement s{1, true, BoundKind::kEach};
  for (const char* text : {"1000 veces (P no sabe; S no sabe); P sabe",
                           "P no sabe; 50 veces (S sabia que P no sabia); S sabe",
                           "3 veces (2 veces (P no sabe); S no sabia); P sabe"}) {
    const Dialogue d = read(text);
    std::vector<Announcement> flat = d.flat();
    // The same announcements as plain items, with no group left for the engine to cut short. The
    // first text becomes 2 * 1000 + 1 = 2001 items, and the third 3 * (2 + 1) + 1 = 10.
    Dialogue spelled;
    for (const Announcement& a : flat) spelled.items.push_back(Item{0, a, {}});
    EXPECT_EQ(dialogue::solve(s, 40, d), dialogue::solve(s, 40, spelled)) << text;
    EXPECT_EQ(engine_answer(s, 40, d), model_answer(s, 40, d)) << text;
  }
}

// The second column is the one spelling text() gives: no accents, capital S and P, "; " between
// announcements, and no "el par", since the pair is what is meant when nothing is named. Comments,
// blank lines and empty announcements leave no trace.
TEST(DialogueReading, ReadsEveryFormWithOrWithoutAccentsAndCapitals) {
  struct Case {
    const char* text;
    const char* read;
  };
  const Case cases[] = {
      {kClassic, kClassic},
      {"s NO SABE;s sabe que p no sabe", "S no sabe; S sabe que P no sabe"},
      {"P no sabía; S sabía que P no sabía la suma", "P no sabia; S sabia que P no sabia la suma"},
      {"S SABÍA QUE P SABÍA LA SUMA. P sabe", "S sabia que P sabia la suma; P sabe"},
      {"P sabe que S sabe el producto; S sabe el par", "P sabe que S sabe el producto; S sabe"},
      {"S sabe que P sabe el par", "S sabe que P sabe"},
      {"3 veces (P no sabe; S no sabe); P sabe", "3 veces (P no sabe; S no sabe); P sabe"},
      {"1 vez (P no sabe)", "1 vez (P no sabe)"},
      {"2 veces (S no sabe; 3 veces (P no sabe))", "2 veces (S no sabe; 3 veces (P no sabe))"},
      {"# un dialogo\nS no sabe\n\n  S sabe que P no sabe\r\nP sabe;\nS sabe\n", kClassic},
      {";; S no sabe ;", "S no sabe"},
  };
  for (const Case& c : cases) {
    Dialogue d;
    std::string error;
    ASSERT_TRUE(dialogue::parse(c.text, d, error)) << c.text << ": " << error;
    EXPECT_EQ(d.text(), c.read);
    // What text() writes must itself be readable and come back the same, so a dialogue can be
    // shown and typed in again.
    Dialogue again;
    ASSERT_TRUE(dialogue::parse(d.text(), again, error)) << error;
    EXPECT_EQ(again.text(), d.text());
  }
}

TEST(DialogueReading, RefusesAMalformedDialogueSayingWhereAndWhat) {
  std::string deep;  // 101 groups, one inside another
  // Each "1 vez (" is 7 characters, so the parenthesis of group k is at column 7k. The one that
  // goes past the 100 allowed is the 101st, at 7 * 101 = 707, the column expected below.
  for (int k = 0; k < 101; ++k) deep += "1 vez (";
  deep += "P no sabe";
  // Every group is closed, which leaves the depth as the only thing to refuse. The string has to
  // outlive the table, which keeps only a pointer to its characters.
  deep += std::string(101, ')');
  struct Case {
    const char* text;
    const char* error;
  };
  // Columns count from 1, and an early end is placed one past the last character: "S no" gives
  // column 5. The line is named only when the text has several. Rejected words are quoted in lower
  // case. The last case says 1000 * 1000 * 1000 * 2 announcements, twice the maximum, though each
  // count is allowed by itself.
  const Case cases[] = {
      {"", "el dialogo esta vacio: se esperaba al menos un anuncio, como 'S no sabe'"},
      {" ; \n# nada\n", "el dialogo esta vacio: se esperaba al menos un anuncio, como 'S no sabe'"},
      {"X no sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 1): se esperaba 'S' o 'P', no 'x'"},
      {"S no sabe; P sabee",
       "el dialogo no se entiende en el anuncio 2 (columna 14): se esperaba 'sabe' o 'sabia', no "
       "'sabee'"},
      {"S no",
       "el dialogo no se entiende en el anuncio 1 (columna 5): se esperaba 'sabe' o "
       "'sabia', no el final del dialogo"},
      {"S sabe que S no sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 12): se esperaba 'P': cada uno habla "
       "de lo que sabe el otro, no 's'"},
      {"S sabe que P no sabia",
       "el dialogo no se entiende en el anuncio 1 (columna 17): se esperaba 'sabe', no 'sabia'"},
      {"S sabia que P sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 15): se esperaba 'sabia', no 'sabe'"},
      {"S sabe la suma",
       "el dialogo no se entiende en el anuncio 1 (columna 8): se esperaba el final del anuncio, "
       "'el par' o 'el producto' (S ya sabe la suma), no 'la'"},
      {"S sabe que P sabe el producto",
       "el dialogo no se entiende en el anuncio 1 (columna 19): se esperaba el final del anuncio, "
       "'el par' o 'la suma' (P ya sabe el producto), no 'el'"},
      {"P sabe mucho",
       "el dialogo no se entiende en el anuncio 1 (columna 8): se esperaba el final del anuncio, "
       "'el par' o 'la suma' (P ya sabe el producto), no 'mucho'"},
      {"S no sabe que P sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 11): se esperaba el final del anuncio, "
       "'el par' o 'el producto' (S ya sabe la suma), no 'que'"},
      {"S no sabe P sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 11): se esperaba el final del anuncio, "
       "'el par' o 'el producto' (S ya sabe la suma), no 'p'"},
      {"S no sabe (P sabe)",
       "el dialogo no se entiende en el anuncio 1 (columna 11): se esperaba ';' o el final del "
       "anuncio, no '('"},
      {"S no sabe)",
       "el dialogo no se entiende en el anuncio 1 (columna 10): se esperaba ';' o el final del "
       "anuncio, no ')'"},
      {"3 veces (P no sabe; S no sabe",
       "el dialogo no se entiende en el anuncio 2 (columna 30): se esperaba ')' para cerrar el "
       "grupo que se repite, no el final del dialogo"},
      {"3 veces P no sabe",
       "el dialogo no se entiende en el anuncio 1 (columna 9): se esperaba '(' y los anuncios que "
       "se repiten, no 'p'"},
      {"3 (P no sabe)",
       "el dialogo no se entiende en el anuncio 1 (columna 3): se esperaba 'veces', no '('"},
      {"S no sabe; 0 veces (P no sabe)",
       "el dialogo no se entiende en el anuncio 2 (columna 12): se esperaba un numero de veces de "
       "1 a 1000000, no '0'"},
      {"1000001 veces (P no sabe)",
       "el dialogo no se entiende en el anuncio 1 (columna 1): se esperaba un numero de veces de "
       "1 a 1000000, no '1000001'"},
      {"2 veces ()",
       "el dialogo no se entiende en el anuncio 1 (columna 9): se esperaba algun anuncio dentro "
       "de los parentesis, no '('"},
      {"S no sabe\nP sabee",
       "el dialogo no se entiende en el anuncio 2 (linea 2, columna 3): se esperaba 'sabe' o "
       "'sabia', no 'sabee'"},
      {"S no sabe\nS sabe que\nP sabe",
       "el dialogo no se entiende en el anuncio 2 (linea 2, columna 11): se esperaba 'S' o 'P', "
       "no el final de la linea"},
      {")",
       "el dialogo no se entiende en el anuncio 1 (columna 1): se esperaba un anuncio ('S' o "
       "'P') o un numero de veces, no ')'"},
      {"P sabe el producto",
       "el dialogo no se entiende en el anuncio 1 (columna 8): se esperaba el final del anuncio, "
       "'el par' o 'la suma' (P ya sabe el producto), no 'el'"},
      {"S no sabe, P sabe",
       "el dialogo no se entiende en la columna 10: no se admite ','; se esperaban palabras, "
       "numeros, '(', ')', ';' o '.'"},
      {"S no sabe\nP s\xE2\x80\x99 sabe",
       "el dialogo no se entiende en la linea 2, columna 4: hay un caracter que no es una letra "
       "sin acento ni una vocal con acento; se esperaban palabras, numeros, '(', ')', ';' o '.'"},
      {deep.c_str(),
       "el dialogo no se entiende en el anuncio 1 (columna 707): se esperaba a lo sumo 100 grupos "
       "que se repiten uno dentro de otro, no '('"},
      {"1000 veces (1000 veces (1000 veces (P no sabe; S no sabe)))",
       "el dialogo dice mas de 1000000000 anuncios con sus repeticiones"},
  };
  for (const Case& c : cases) {
    Dialogue d;
    std::string error;
    EXPECT_FALSE(dialogue::parse(c.text, d, error)) << c.text;
    // The whole message is compared, so a change to its wording, even in the list of what was
    // expected, has to be made in this table too.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
