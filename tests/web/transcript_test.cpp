// The transcript the page keeps: whole while small, then its head, every solution block and its
// last lines, always in step with the console program's text.
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "dialogue.h"
#include "output.h"
#include "support.h"

namespace {

// What the page holds after every update so far; like the page, it joins a
// piece with nothing left out before it to the previous one.
struct PageView {
  std::vector<TranscriptPiece> kept;
  TranscriptPiece tail;
  std::string whole;
  int drops = 0;
  std::size_t updates = 0;
  std::size_t longest_tail = 0;  // in lines

  void take(const TranscriptUpdate& update) {
    for (const TranscriptPiece& piece : update.kept) {
      if (piece.omitted == 0 && !kept.empty()) {
        kept.back().text += piece.text;
      } else {
        kept.push_back(piece);
      }
    }
    tail = TranscriptPiece{update.tail_omitted, update.tail};
    longest_tail = std::max<std::size_t>(
        longest_tail,
        static_cast<std::size_t>(std::count(tail.text.begin(), tail.text.end(), '\n')));
    if (update.whole_dropped) {
      ++drops;
      whole.clear();
    }
    whole += update.whole;
    ++updates;
  }

  std::string kept_text() const {
    std::string text;
    for (const TranscriptPiece& piece : kept) text += piece.text;
    return text;
  }
};

// The console program's whole text for the typed input.
std::string console_text(const std::string& typed) {
  const ConversationRun run = run_conversation(typed);
  EXPECT_TRUE(run.found.written);
  return run.text;
}

// The same conversation as the page receives it, the transcript told where each block lies.
PageView page_view(const std::string& typed, TranscriptLimits limits) {
  PageView view;
  Transcript transcript(limits, [&view](const TranscriptUpdate& update) { view.take(update); });
  Output out(&transcript);
  std::istringstream in(typed);
  EXPECT_TRUE(converse(in, out, puzzle_findings, &transcript).written);
  return view;
}

// Read in order, each kept piece after its omitted lines, then the tail after
// its own, must spell the console's text exactly, to its last byte.
void expect_in_step(const std::string& text, const PageView& view) {
  std::size_t at = 0;
  auto skip_lines = [&](std::int64_t lines) {
    for (; lines > 0; --lines) {
      const std::size_t line_break = text.find('\n', at);
      ASSERT_NE(line_break, std::string::npos) << "more lines omitted than the text has";
      at = line_break + 1;
    }
  };
  for (const TranscriptPiece& piece : view.kept) {
    skip_lines(piece.omitted);
    ASSERT_EQ(text.compare(at, piece.text.size(), piece.text), 0)
        << "kept piece at byte " << at << " differs: " << piece.text.substr(0, 80);
    at += piece.text.size();
  }
  skip_lines(view.tail.omitted);
  EXPECT_EQ(text.substr(at), view.tail.text);
}

TEST(Transcript, KeepsSmallConversationsWholeForShowingAndSaving) {
  for (const char* typed : {"100\n", "  \t+66\n", "cien\n", "0\n", "20000\n"}) {
    const std::string text = console_text(typed);
    const PageView view = page_view(typed, TranscriptLimits{});
    EXPECT_EQ(view.kept_text(), text) << typed;
    EXPECT_EQ(view.kept.size(), 1u) << typed;
    EXPECT_EQ(view.tail.omitted, 0) << typed;
    EXPECT_EQ(view.tail.text, "") << typed;
    EXPECT_EQ(view.whole, text) << typed;
    EXPECT_EQ(view.drops, 0) << typed;
  }
}

TEST(Transcript, ShowsThePromptBeforeTheBoundIsRead) {
  std::vector<std::string> first_texts;
  Transcript transcript(TranscriptLimits{}, [&first_texts](const TranscriptUpdate& update) {
    if (first_texts.empty()) first_texts.push_back(update.kept.at(0).text);
  });
  Output out(&transcript);
  std::istringstream in("100\n");
  ASSERT_TRUE(converse(in, out, puzzle_findings, &transcript).written);
  const std::string prompt = "de la suma SM = ";
  ASSERT_EQ(first_texts.size(), 1u);
  EXPECT_EQ(first_texts[0].substr(first_texts[0].size() - prompt.size()), prompt);
}

struct LimitCase {
  std::size_t head_bytes;
  std::size_t tail_lines;
};

TEST(Transcript, PastTheHeadKeepsEverySolutionAndTheLastLines) {
  const std::string typed = "20000\n";
  const std::string text = console_text(typed);
  const std::size_t first_stars = text.find("******\n");
  ASSERT_NE(first_stars, std::string::npos);
  const LimitCase cases[] = {
      {1, 1},                    // only the statement's first line, one line of tail
      {600, 5},                  // the head ends inside the statement
      {4096, 60},                // a few sums
      {first_stars + 3, 2},      // the head ends inside the first solution block
      {first_stars - 30, 2},     // the head ends between a sum's line and its block
      {text.size() - 200, 100},  // only the verdict's lines past the head
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "head " << c.head_bytes << ", tail " << c.tail_lines);
    TranscriptLimits limits;
    limits.head_bytes = c.head_bytes;
    limits.tail_lines = c.tail_lines;
    const PageView view = page_view(typed, limits);
    expect_in_step(text, view);
    const std::string kept = view.kept_text();
    EXPECT_EQ(occurrences(kept, "Solucion posible!\n"), occurrences(text, "Solucion posible!\n"));
    // Every block is kept whole, from its sum's line to its closing stars.
    EXPECT_EQ(occurrences(kept, "******\n"), occurrences(text, "******\n"));
    for (const TranscriptPiece& piece : view.kept) {
      if (piece.omitted > 0) {
        EXPECT_EQ(piece.text.rfind("La suma w = ", 0), 0u) << piece.text;
      }
    }
    EXPECT_LE(view.longest_tail, c.tail_lines);
    // The verdict's line and the two empty lines after it.
    if (c.tail_lines >= 3) {
      EXPECT_NE(view.tail.text.find("La solucion w hasta SM = 20000 es multiple.\n"),
                std::string::npos);
    }
  }
}

TEST(Transcript, SavesTheWholeTextOnlyWithinItsLimit) {
  const std::string typed = "2000\n";
  const std::string text = console_text(typed);
  for (const std::size_t whole_bytes : {text.size(), text.size() - 1, std::size_t{10}}) {
    TranscriptLimits limits;
    limits.head_bytes = 500;
    limits.whole_bytes = whole_bytes;
    const PageView view = page_view(typed, limits);
    const bool fits = whole_bytes >= text.size();
    EXPECT_EQ(view.whole, fits ? text : "") << whole_bytes;
    EXPECT_EQ(view.drops, fits ? 0 : 1) << whole_bytes;
  }
}

TEST(Transcript, ShowsAnUnfinishedLineAtTheEndOfTheTail) {
  std::vector<TranscriptUpdate> updates;
  TranscriptLimits limits;
  limits.head_bytes = 1;
  limits.tail_lines = 5;
  Transcript transcript(limits, [&updates](const TranscriptUpdate& u) { updates.push_back(u); });
  Output out(&transcript);
  out << "a\nb\nc";
  ASSERT_TRUE(out.flush());
  out << "\nd\n";
  ASSERT_TRUE(out.flush());
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].kept.at(0).text, "a\n");
  EXPECT_EQ(updates[0].tail, "b\nc");
  EXPECT_EQ(updates[1].kept.size(), 0u);
  EXPECT_EQ(updates[1].tail, "b\nc\nd\n");
}

TEST(Transcript, KeepsTheBlocksItIsToldOfAndNoOthers) {
  std::vector<TranscriptUpdate> updates;
  TranscriptLimits limits;
  limits.head_bytes = 1;
  limits.tail_lines = 1;
  Transcript transcript(limits, [&updates](const TranscriptUpdate& u) { updates.push_back(u); });
  Output out(&transcript);
  // Star lines alone make no block.
  out << "h\na\n******\nb\n";
  transcript.block_begins(out.position());
  out << "c\nd\n";
  ASSERT_TRUE(out.flush());
  out << "e\n";
  transcript.block_ends(out.position());
  out << "f\ng\n";
  ASSERT_TRUE(out.flush());
  ASSERT_EQ(updates.size(), 2u);
  ASSERT_EQ(updates[0].kept.size(), 2u);
  EXPECT_EQ(updates[0].kept[0].text, "h\n");
  EXPECT_EQ(updates[0].kept[1].omitted, 3);
  EXPECT_EQ(updates[0].kept[1].text, "c\nd\n");
  EXPECT_EQ(updates[0].tail, "");
  ASSERT_EQ(updates[1].kept.size(), 1u);
  EXPECT_EQ(updates[1].kept[0].omitted, 0);
  EXPECT_EQ(updates[1].kept[0].text, "e\n");
  EXPECT_EQ(updates[1].tail_omitted, 1);
  EXPECT_EQ(updates[1].tail, "g\n");
}

TEST(Transcript, StaysBoundedAtLargeBounds) {
  // 15 MB of text.
  const std::string typed = "1000000\n";
  const std::string text = console_text(typed);
  const TranscriptLimits limits;
  const PageView view = page_view(typed, limits);
  expect_in_step(text, view);
  const auto solutions = static_cast<std::size_t>(occurrences(text, "Solucion posible!\n"));
  // The head, a few lines for each solution, and the notes of what was left out.
  EXPECT_LE(view.kept_text().size(), limits.head_bytes + 200 * solutions);
  EXPECT_LE(view.kept.size(), 1 + solutions);
  EXPECT_LE(view.longest_tail, limits.tail_lines);
  EXPECT_EQ(view.whole, text);  // still small enough to save
}

}  // namespace
