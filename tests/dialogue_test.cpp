// The dialogue in-process: how the bound is read, the verdict for every bound up to 120, and the
// buffered output when its writes fail.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "output.h"
#include "puzzle.h"
#include "support.h"

namespace {

// No input spells 200, so an expected bound of 200 means the read failed and left the caller's
// value alone.
struct ReadCase {
  const char* input;
  int bound;         // what the bound holds afterwards, starting from 200
  const char* left;  // what stays unread in the stream
};

TEST(ReadBound, StoresOnlyWholeIntegers) {
  // A failed read can still consume characters: a lone sign is taken, so "- 5" leaves " 5", and a
  // number out of range is swallowed whole, while "cien" stays untouched. A successful read stops
  // at the first character that is not a decimal digit, so "0x1F" stores 0 and leaves "x1F".
  const ReadCase cases[] = {
      {"100\n", 100, "\n"},
      {"  \t\n+66 y mas\n", 66, " y mas\n"},
      {"-0", 0, ""},
      {"-17\n", -17, "\n"},
      {"0007", 7, ""},
      {"12abc", 12, "abc"},
      {"0x1F", 0, "x1F"},
      {"2147483647", INT_MAX, ""},
      {"-2147483648", INT_MIN, ""},
      {"", 200, ""},
      {"   \n", 200, ""},
      {"cien\n", 200, "cien\n"},
      {"+\n", 200, "\n"},
      {"- 5", 200, " 5"},
      {"2147483648", 200, ""},   // not clamped to the largest int
      {"-2147483649", 200, ""},  // nor to the smallest
      {"99999999999999999999", 200, ""},
      {"\xEF\xBB\xBF"
       "100",
       200,
       "\xEF\xBB\xBF"
       "100"},  // a byte-order mark is not white space
  };
  for (const ReadCase& c : cases) {
    std::istringstream in(c.input);
    int bound = 200;
    read_bound(in, bound);
    EXPECT_EQ(bound, c.bound) << '"' << c.input << '"';
    in.clear();
    // The iterators take raw characters from the stream buffer without skipping white space, so a
    // leftover newline or space shows in the comparison. The extra parentheses keep the line from
    // being parsed as a function declaration.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.left) << '"' << c.input << '"';
  }
}

TEST(Converse, VerdictForEveryBoundUpTo120) {
  for (int bound = 5; bound <= 120; ++bound) {
    const ConversationRun run = run_conversation(std::to_string(bound) + "\n");
    const std::string& output = run.text;
    std::string closing = "\nLa solucion w hasta SM = " + std::to_string(bound) + " ";
    // The pair (4, 13), with sum 17 and product 52, first becomes a solution at 66: a bound of 65
    // must end in "no existe", and 66 up to 120 in "es unica".
    const bool unique = bound >= 66;
    EXPECT_TRUE(run.found.written) << bound;
    EXPECT_EQ(run.found.bound, bound);
    // This has to stop the test on a mismatch, because the code below indexes the first solution.
    ASSERT_EQ(run.found.solutions.size(), unique ? 1u : 0u) << bound;
    if (unique) {
      EXPECT_EQ(run.found.solutions[0].w, 17);
      EXPECT_EQ(run.found.solutions[0].pair, (StatementPair{4, 13}));
    }
    EXPECT_EQ(occurrences(output, "Solucion posible!"), unique ? 1 : 0) << bound;
    if (unique) {
      EXPECT_EQ(occurrences(output, "x= 4\ty= 13\nLa suma w es = 17\ty el producto v = 52\n"), 1)
          << bound;
    }
    const std::string verdict = unique ? "es unica.\n\n\n" : "no existe.\n\n\n";
    // The sizes are unsigned, so on a shorter output the subtraction below would wrap round and
    // substr would throw instead of reporting a failure.
    ASSERT_GE(output.size(), closing.size() + verdict.size()) << bound;
    // Comparing the tail, not searching for it, also proves that nothing follows the verdict and
    // its blank lines.
    EXPECT_EQ(output.substr(output.size() - closing.size() - verdict.size()), closing + verdict)
        << bound;
  }
}

TEST(Converse, BoundsOfFiveOrLessScanNothing) {
  for (const char* input : {"5\n", "1\n", "0\n", "-3\n", "-2147483648\n"}) {
    std::string output = run_conversation(input).text;
    const auto prompt = output.find("SM = \n");
    ASSERT_NE(prompt, std::string::npos) << input;
    // The prompt "SM = " and its newline are six characters, so the search starts right after them
    // and wording in the opening text does not count.
    EXPECT_EQ(output.substr(prompt + 6).find("La suma"), std::string::npos) << input;
    EXPECT_NE(output.find("no existe.\n"), std::string::npos) << input;
  }
}

TEST(Converse, AnUnreadableBoundIs200WhateverCameBefore) {
  for (const char* before : {"50\n", "1000\n"}) {
    // This first conversation is run only for what it might leave behind: its bound must not
    // replace the 200 that the unreadable input falls back on.
    run_conversation(before);
    const ConversationRun run = run_conversation("cien\n");
    EXPECT_EQ(run.found.bound, 200) << before;
    EXPECT_EQ(run.found.solutions.size(), 1u) << before;
    EXPECT_NE(run.text.find("La solucion w hasta SM = 200 es unica.\n"), std::string::npos)
        << before;
  }
}

// Where the conversation said its solution blocks lie, and how much of the text its Output had
// handed on at each word.
struct BlocksHeard : SolutionBlocks {
  explicit BlocksHeard(const LimitedSink& sink) : sink_(sink) {}

  void block_begins(std::int64_t at) override { calls.push_back({true, at, sink_.taken.size()}); }
  void block_ends(std::int64_t at) override { calls.push_back({false, at, sink_.taken.size()}); }

  struct Call {
    bool begins;
    std::int64_t at;
    std::size_t handed_on;
  };
  std::vector<Call> calls;

 private:
  // Held by reference so that each call reads the sink's size at that moment. The sink must
  // outlive this listener.
  const LimitedSink& sink_;
};

TEST(Converse, TellsWhereEachSolutionBlockLies) {
  // No solution, one, and three.
  for (const char* input : {"60\n", "100\n", "2000\n"}) {
    SCOPED_TRACE(input);
    LimitedSink sink;
    BlocksHeard heard(sink);
    Output out(&sink);
    std::istringstream in(input);
    const Conversation found = converse(in, out, puzzle_findings, &heard);
    ASSERT_TRUE(found.written);
    const std::string& text = sink.taken;
    // Two calls for each solution, a begin and then an end, keep the indexes 2k and 2k + 1 below
    // within range.
    ASSERT_EQ(heard.calls.size(), 2 * found.solutions.size());
    std::string outside = text;  // the text with every block taken out
    for (std::size_t k = 0; k < found.solutions.size(); ++k) {
      const BlocksHeard::Call& begins = heard.calls[2 * k];
      const BlocksHeard::Call& ends = heard.calls[2 * k + 1];
      ASSERT_TRUE(begins.begins);
      ASSERT_FALSE(ends.begins);
      // Nothing at or after either place had been handed on when it was told.
      EXPECT_LE(begins.handed_on, static_cast<std::size_t>(begins.at));
      EXPECT_LE(ends.handed_on, static_cast<std::size_t>(ends.at));
      const auto begin = static_cast<std::size_t>(begins.at);
      const auto end = static_cast<std::size_t>(ends.at);
      ASSERT_LT(begin, end);
      ASSERT_LE(end, text.size());
      const Finding& f = found.solutions[k];
      const std::string pair = std::to_string(f.pair.x) + "\ty= " + std::to_string(f.pair.y) + "\n";
      // A block runs from the condition 1 line through the closing row of asterisks, including the
      // final newline.
      EXPECT_EQ(text.substr(begin, end - begin),
                "La suma w = " + std::to_string(f.w) +
                    " cumple la condicion 1.\n\n******\nSolucion posible!\nx= " + pair +
                    "La suma w es = " + std::to_string(f.w) +
                    "\ty el producto v = " + std::to_string(f.pair.x * f.pair.y) + "\n******\n");
      EXPECT_EQ(text[begin - 1], '\n');
      // Positions refer to the full text, while `outside` has already shrunk by the blocks removed
      // so far. If a first block of 100 characters is gone, a block at 900 in the text is found at
      // 800 here. This relies on the blocks coming in ascending order.
      outside.replace(begin - (text.size() - outside.size()), end - begin, "");
    }
    EXPECT_EQ(outside.find("*****"), std::string::npos);
    // Outside the blocks, a sum announced as meeting condition 1 must go on to fail condition 3,
    // so the two counts agree. A solution's opening line left outside its block would upset them.
    EXPECT_EQ(occurrences(outside, "cumple la condicion 1.\n"),
              occurrences(outside, "no cumple la condicion 3.\n"));
  }
}

TEST(Output, ReportsEveryStopInOneLine) {
  struct Stop {
    const char* name;
    void (*cause)(Output& out);
    const char* line;
  };
  const Stop stops[] = {
      {"memory", [](Output& out) { out.stop_for_lack_of_memory(); },
       "sumprod-mapa: no hay memoria suficiente para seguir con el mapa.\n"},
      {"a failed write",
       [](Output& out) {
         out << "texto\n";
         out.flush();
       },
       "sumprod-mapa: no se pudo escribir la salida: quien leia la salida ya no la lee.\n"},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    // Room for two bytes, exactly "a\n", after which writes fail with EPIPE. Both causes therefore
    // leave the same text: one drops the unfinished "b", the other fails on reaching it.
    LimitedSink sink(2, EPIPE);
    Output out(&sink);
    out << "a\nb";
    stop.cause(out);
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(sink.taken, "a\n");  // the whole lines it had
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    out.report_failure("sumprod-mapa", "el mapa", file);
    // A stream opened for update needs a repositioning between writing and reading.
    std::rewind(file);
    char line[256] = {};
    const std::size_t got = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    // The string is built from the count read, so a second line after the expected one would make
    // the comparison fail.
    EXPECT_EQ(std::string(line, got), stop.line);
  }
}

TEST(Output, OnlyWholeLinesLeaveWhenTheBufferFills) {
  LimitedSink sink;
  Output out(&sink);
  std::string expected;
  // Several buffers' worth of lines of different lengths, never flushed.
  for (std::int64_t n = 0; n < 300000; ++n) {
    // The squares reach 89999400001, past 32 bits, so the counter is 64-bit. Their lengths run
    // from 1 to 11 digits, which shifts where a full buffer cuts the text.
    out << "La suma w = " << n * n << " cumple la condicion 1.\n";
    expected += "La suma w = " + std::to_string(n * n) + " cumple la condicion 1.\n";
  }
  ASSERT_GT(sink.writes.size(), 2u);
  for (const std::string& w : sink.writes) {
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), '\n');
  }
  // A line left unfinished is dropped when the program has to stop.
  out << "La suma w = " << std::int64_t{7};
  out.flush_whole_lines();
  EXPECT_EQ(sink.taken, expected);
  EXPECT_FALSE(out.failed());
}

TEST(Output, RemembersTheFirstFailureAndWritesNothingMore) {
  // The sink accepts ten bytes of the fourteen in the first line, so the failure comes in the
  // middle of a write.
  LimitedSink sink(10, EPIPE);
  Output out(&sink);
  out << "0123456789abc\n";
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), EPIPE);
  out << "mas\n";
  EXPECT_FALSE(out.flush());
  out << "y mas\n";
  out.flush_whole_lines();
  EXPECT_EQ(out.error(), EPIPE);
  EXPECT_EQ(sink.writes_after_failure, 0);
  EXPECT_EQ(sink.taken, "0123456789");
}

TEST(Output, WritesEveryNumberInFull) {
  LimitedSink sink;
  Output out(&sink);
  // The smallest value has no positive counterpart in 64 bits, so printing it by negating first
  // would overflow.
  out << INT64_MIN << " " << INT64_MAX << " " << std::int64_t{0} << " " << std::int64_t{-1} << "\n";
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.taken, "-9223372036854775808 9223372036854775807 0 -1\n");
}

// The program's own findings, counting in `asked` how many blocks the dialogue asks for.
Reasoning counted_findings(int& asked) {
  // The counter is captured by reference and must outlive the returned reasoning. `inner` is local
  // to this call, so the nested lambda keeps its own copy.
  return [&asked](int bound) {
    Findings inner = puzzle_findings(bound);
    return Findings([&asked, inner](std::vector<Finding>& block) {
      // Counted before the call, so a request that yields no block counts too.
      ++asked;
      return inner(block);
    });
  };
}

TEST(Converse, StopsAtTheFirstFailedWrite) {
  // The statement and prompt, then the verdict.
  const std::string opening = run_conversation("").text;
  const std::size_t prompt = opening.find("SM = \n");
  ASSERT_NE(prompt, std::string::npos);
  const std::size_t prompt_end = prompt + 6;
  // Room for the opening lines and a little more: the first block's lines fail.
  for (std::size_t room : {std::size_t{0}, prompt_end - 1, prompt_end + 10}) {
    int blocks_asked = 0;
    LimitedSink sink(room);
    Output out(&sink);
    std::istringstream in("10000000\n");
    EXPECT_FALSE(converse(in, out, counted_findings(blocks_asked)).written) << room;
    EXPECT_EQ(out.error(), ENOSPC) << room;
    EXPECT_EQ(sink.writes_after_failure, 0) << room;
    // A failed prompt means no block is requested at all; a failure while writing the first block
    // means there is no request for a second.
    EXPECT_EQ(blocks_asked, room > prompt_end ? 1 : 0) << room;
  }
}

struct ErrorText {
  int error;
  const char* why;
};

TEST(Output, DescribesWriteErrorsInSpanish) {
  const ErrorText cases[] = {
      {ENOSPC, "no queda espacio en el dispositivo"},
      {EBADF, "la salida estandar esta cerrada"},
      {EPIPE, "quien leia la salida ya no la lee"},
      {EFBIG, "el archivo ha llegado al tamano maximo permitido"},
      {EIO, "error de entrada/salida"},
      // The words every file's errors share.
      {EACCES, "permiso denegado"},
      {EROFS, "el sistema de archivos es de solo lectura"},
      // Without a text of the program's own, the system's number, never its English words.
      {9999, "error del sistema 9999"},
  };
  for (const ErrorText& c : cases) {
    // The table holds only the reason. For 9999 the full line is "sumprod: no se pudo escribir la
    // salida: error del sistema 9999." and a newline.
    EXPECT_EQ(describe_write_error(c.error),
              std::string("sumprod: no se pudo escribir la salida: ") + c.why + ".\n");
  }
}

}  // namespace
