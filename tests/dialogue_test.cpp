// The dialogue in-process: how the bound is read, and the verdict for every bound up to 120.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "capture.h"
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
    EXPECT_EQ(output.substr(output.size() - closing.size() - verdict.size()), closing + verdict)
        << bound;
  }
}

TEST(Converse, BoundsOfFiveOrLessScanNothing) {
  for (const char* input : {"5\n", "1\n", "0\n", "-3\n", "-2147483648\n"}) {
    std::string output = converse_with(input);
    auto prompt_end = output.find("SM = \n") + 6;
    EXPECT_EQ(output.substr(prompt_end).find("La suma"), std::string::npos) << input;
    EXPECT_NE(output.find("no existe.\n"), std::string::npos) << input;
  }
}

}  // namespace
