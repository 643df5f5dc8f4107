// The dialogue in-process: how the bound is read, the verdict for every bound up to 120, and the
// buffered output when its writes fail.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "capture.h"
#include "output.h"
#include "puzzle.h"

namespace {

struct ReadCase {
  const char* input;
  int bound;         // what the bound holds afterwards, starting from 200
  const char* left;  // what stays unread in the stream
};

TEST(ReadBound, StoresOnlyWholeIntegers) {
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
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, c.left) << '"' << c.input << '"';
  }
}

// Runs the whole conversation with the given input, from a fresh start.
std::string converse_with(const std::string& input) {
  SM = 200;
  std::istringstream in(input);
  CapturedOutput out;
  converse(in);
  return out.take();
}

// How many times needle occurs in text.
int occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Converse, VerdictForEveryBoundUpTo120) {
  for (int bound = 5; bound <= 120; ++bound) {
    std::string output = converse_with(std::to_string(bound) + "\n");
    std::string closing = "\nLa solucion w hasta SM = " + std::to_string(bound) + " ";
    const bool unique = bound >= 66;
    EXPECT_EQ(occurrences(output, "Solucion posible!"), unique ? 1 : 0) << bound;
    if (unique) {
      EXPECT_EQ(occurrences(output, "x= 4\ty= 13\nLa suma w es = 17\ty el producto v = 52\n"), 1)
          << bound;
    }
    const std::string verdict = unique ? "es unica.\n\n\n" : "no existe.\n\n\n";
    ASSERT_GE(output.size(), closing.size() + verdict.size()) << bound;
    EXPECT_EQ(output.substr(output.size() - closing.size() - verdict.size()), closing + verdict)
        << bound;
  }
}

TEST(Converse, BoundsOfFiveOrLessScanNothing) {
  for (const char* input : {"5\n", "1\n", "0\n", "-3\n", "-2147483648\n"}) {
    std::string output = converse_with(input);
    const auto prompt = output.find("SM = \n");
    ASSERT_NE(prompt, std::string::npos) << input;
    EXPECT_EQ(output.substr(prompt + 6).find("La suma"), std::string::npos) << input;
    EXPECT_NE(output.find("no existe.\n"), std::string::npos) << input;
  }
}

// A sink that takes `room` bytes, then fails every write with the given errno
// (or, with no room given, takes everything).
class Sink : public std::streambuf {
 public:
  explicit Sink(std::size_t room = std::string::npos, int error = ENOSPC)
      : room_(room), error_(error) {}

  std::string taken;
  std::vector<std::string> writes;  // each write as it came
  int writes_after_failure = 0;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    if (failed_) ++writes_after_failure;
    const auto length = static_cast<std::size_t>(n);
    writes.emplace_back(text, length);
    const std::size_t fits = std::min(length, room_ - std::min(room_, taken.size()));
    taken.append(text, fits);
    if (fits < length) {
      failed_ = true;
      errno = error_;
    }
    return static_cast<std::streamsize>(fits);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
  int error_;
  bool failed_ = false;
};

TEST(Output, OnlyWholeLinesLeaveWhenTheBufferFills) {
  Sink sink;
  Output out(&sink);
  std::string expected;
  // Several buffers' worth of lines of different lengths, never flushed.
  for (std::int64_t n = 0; n < 300000; ++n) {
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
  Sink sink(10, EPIPE);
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
  Sink sink;
  Output out(&sink);
  out << INT64_MIN << " " << INT64_MAX << " " << std::int64_t{0} << " " << std::int64_t{-1} << "\n";
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.taken, "-9223372036854775808 9223372036854775807 0 -1\n");
}

// The program's own findings, counting in `asked` how many blocks the dialogue asks for.
Reasoning counted_findings(int& asked) {
  return [&asked](int bound) {
    Findings inner = puzzle_findings(bound);
    return Findings([&asked, inner](std::vector<Finding>& block) {
      ++asked;
      return inner(block);
    });
  };
}

TEST(Converse, StopsAtTheFirstFailedWrite) {
  const std::string opening = converse_with("");  // the statement and prompt, then the verdict
  const std::size_t prompt = opening.find("SM = \n");
  ASSERT_NE(prompt, std::string::npos);
  const std::size_t prompt_end = prompt + 6;
  // Room for the opening lines and a little more: the first block's lines fail.
  for (std::size_t room : {std::size_t{0}, prompt_end - 1, prompt_end + 10}) {
    SM = 200;
    int blocks_asked = 0;
    Sink sink(room);
    Output out(&sink);
    std::istringstream in("10000000\n");
    EXPECT_FALSE(converse(in, out, counted_findings(blocks_asked))) << room;
    EXPECT_EQ(out.error(), ENOSPC) << room;
    EXPECT_EQ(sink.writes_after_failure, 0) << room;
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
      // Without a text of the program's own, the system's number, never its English words.
      {EACCES, "error del sistema 13"},
      {9999, "error del sistema 9999"},
  };
  for (const ErrorText& c : cases) {
    EXPECT_EQ(describe_write_error(c.error),
              std::string("sumprod: no se pudo escribir la salida: ") + c.why + ".\n");
  }
}

}  // namespace
