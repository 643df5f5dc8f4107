// The five tests called directly: answers, counts, tags and the pair left in X and Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "puzzle.h"

namespace {

// Sums below bound that meet condition 1, as desum answers for w = 5 ... bound - 1.
std::vector<int> condition1_sums(int bound) {
  // SM stays at this bound after the return, so direct calls that follow in the caller work under
  // it too.
  SM = bound;
  std::vector<int> sums;
  // 5 is 2 + 3, the least sum of a pair. Starting at 4 would add a false entry, because desum
  // answers true for a sum with no decomposition.
  for (int w = 5; w < bound; ++w) {
    int forced = -1;
    int n = -1;
    if (desum(w, forced, n)) sums.push_back(w);
  }
  return sums;
}

TEST(Npr, AnswersExactlyBelowTheBound) {
  SM = 100;
  const std::vector<int> primes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
  CapturedOutput out;
  for (int p = 2; p <= 29; ++p) {
    bool expected = std::find(primes.begin(), primes.end(), p) != primes.end();
    EXPECT_EQ(npr(p), expected) << p;
  }
  EXPECT_EQ(out.take(), "");
}

struct TagCase {
  int bound;
  int p;
  bool answer;
  const char* tags;
};

TEST(Npr, TagsOutOfRangeArguments) {
  // The range check and the check for 1 are separate, so p = 1 below bound 1 earns both tags, in
  // that order.
  const TagCase cases[] = {
      {100, 1, false, "errorprim, 1 no primo\n"},
      {100, 100, false, "errorprim\n"},  // still divided by 2
      {100, 101, true, "errorprim\n"},   // no divisor below the bound
      {10, 121, true, "errorprim\n"},    // 11 is past the divisors tried
      {1, 1, false, "errorprim\nerrorprim, 1 no primo\n"},
  };
  // One capture serves all rows: each take must return only what was printed since the one before,
  // or a row would see its predecessors' tags.
  CapturedOutput out;
  for (const TagCase& c : cases) {
    SM = c.bound;
    EXPECT_EQ(npr(c.p), c.answer) << c.p << " below " << c.bound;
    EXPECT_EQ(out.take(), c.tags) << c.p << " below " << c.bound;
  }
}

TEST(Prim2, TestsTheSecondOnlyWhenTheFirstIsPrime) {
  SM = 100;
  CapturedOutput out;
  EXPECT_TRUE(prim2(2, 3));
  EXPECT_FALSE(prim2(3, 4));
  EXPECT_FALSE(prim2(4, 7));
  EXPECT_EQ(out.take(), "");
  EXPECT_FALSE(prim2(4, 1));  // 1 is never looked at
  EXPECT_EQ(out.take(), "");
  EXPECT_FALSE(prim2(3, 1));
  EXPECT_EQ(out.take(), "errorprim, 1 no primo\n");
  // If 100 were also handed to npr, a second errorprim would follow.
  EXPECT_FALSE(prim2(2, 100));  // one tag, from prim2 alone
  EXPECT_EQ(out.take(), "errorprim\n");
}

TEST(Desum, SumsMeetingCondition1) {
  CapturedOutput out;
  // 35 is missing here but present below 100: 4 * 31 = 124 is otherwise only 2 * 62, whose sum 64
  // is past 50, so (4, 31) is forced.
  EXPECT_EQ(condition1_sums(50), (std::vector<int>{11, 17, 23, 27, 29}));
  EXPECT_EQ(condition1_sums(100), (std::vector<int>{11, 17, 23, 27, 29, 35, 37, 41, 47, 53}));
  EXPECT_EQ(condition1_sums(200), (std::vector<int>{11, 17, 23, 27, 29, 35, 37, 41, 47, 53,
                                                    59, 65, 67, 71, 77, 79, 83, 89, 97, 101}));
  EXPECT_EQ(out.take(), "");
}

// The answer is true when forced is 0 and n is not 1, which includes n = 0.
struct DesumCase {
  int bound;
  int w;
  bool answer;
  int forced;
  int n;
  const char* tags;
};

TEST(Desum, CountsAndTags) {
  const DesumCase cases[] = {
      {100, 5, false, 1, 1, ""},    // (2, 3): two primes
      {100, 6, false, 1, 1, ""},    // (2, 4): 8 has no other factor pair
      {100, 7, false, 1, 2, ""},    // (2, 5) forced, (3, 4) not
      {100, 11, true, 0, 4, ""},    // (2, 9) (3, 8) (4, 7) (5, 6)
      {100, 55, false, 2, 26, ""},  // (2, 53) two primes; 484 = 11 * 44 else only 4 * 121
      {100, 4, true, 0, 0, ""},     // no decomposition at all
      {100, 100, true, 0, 0, "Errorsusm\n"},
      {100, 250, true, 0, 0, "Errorsusm\n"},
  };
  CapturedOutput out;
  for (const DesumCase& c : cases) {
    SM = c.bound;
    // No row expects -1, so a count that desum left unwritten would show.
    int forced = -1;
    int n = -1;
    EXPECT_EQ(desum(c.w, forced, n), c.answer) << c.w;
    EXPECT_EQ(forced, c.forced) << c.w;
    EXPECT_EQ(n, c.n) << c.w;
    EXPECT_EQ(out.take(), c.tags) << c.w;
  }
}

// l counts the pairs of product v with a sum below the bound, and failing those whose sum misses
// condition 1. The answer needs failing == l - 1 and l other than 1: 52 gives 1 of 2, 30 gives 1
// of 3.
struct DeprodCase {
  int bound;
  std::int64_t v;
  bool answer;
  int failing;
  int l;
  const char* tags;
};

TEST(Deprod, CountsAndTags) {
  const DeprodCase cases[] = {
      {100, 52, true, 1, 2, ""},   // (2, 26) sum 28 fails, (4, 13) sum 17 passes
      {100, 30, false, 1, 3, ""},  // (2, 15) and (5, 6) both pass condition 1
      {100, 18, true, 1, 2, ""},   // (2, 9) sum 11 passes, (3, 6) sum 9 fails
      {100, 6, false, 0, 1, "Errorxy\nErrormprimo\n"},
      {100, 8, false, 1, 1, "Errormprimo\n"},
      {100, 9, false, 0, 0, ""},  // 3 * 3 is not a pair of distinct integers
      {100, 0, false, 0, 0, ""},
      {100, -12, false, 0, 0, ""},
      {20, 52, false, 1, 1, "Errormprimo\n"},  // (2, 26) is past the bound
  };
  CapturedOutput out;
  for (const DeprodCase& c : cases) {
    SM = c.bound;
    int failing = -1;
    int l = -1;
    EXPECT_EQ(deprod(c.v, failing, l), c.answer) << c.v;
    EXPECT_EQ(failing, c.failing) << c.v;
    EXPECT_EQ(l, c.l) << c.v;
    EXPECT_EQ(out.take(), c.tags) << c.v;
  }
}

// x and y are the last passing pair by ascending i, even when the answer is false. A wrong n adds
// a tag but leaves the answer alone.
struct Desum2Case {
  int bound;
  int w;
  int forced;
  int n;
  bool answer;
  int x;
  int y;
  const char* tags;
};

TEST(Desum2, AnswerPairAndTags) {
  const Desum2Case cases[] = {
      {100, 17, 0, 7, true, 4, 13, ""},
      {100, 11, 0, 4, false, 4, 7, ""},  // (2, 9) (3, 8) (4, 7) all pass condition 2
      {100, 7, 1, 2, false, -1, -1, "error\nErrorxy\nErrormprimo\nErrorm\n"},
      {100, 17, 0, 6, true, 4, 13, "Errorn2n\n"},
      {100, 4, 0, 0, false, -1, -1, ""},
      {100, 150, 0, 0, false, -1, -1, ""},
  };
  CapturedOutput out;
  for (const Desum2Case& c : cases) {
    SM = c.bound;
    // desum2 writes X and Y only when a decomposition passes, so without this reset the row for 7
    // would still show (4, 7) from the row for 11.
    X = -1;
    Y = -1;
    EXPECT_EQ(desum2(c.w, c.forced, c.n), c.answer) << c.w;
    EXPECT_EQ(X, c.x) << c.w;
    EXPECT_EQ(Y, c.y) << c.w;
    EXPECT_EQ(out.take(), c.tags) << c.w;
  }
}

TEST(Desum2, Condition3HoldsForSeventeenAloneBelowTwoHundred) {
  CapturedOutput out;
  for (int bound : {50, 100, 200}) {
    SM = bound;
    std::vector<int> settled;
    for (int w : condition1_sums(bound)) {
      int forced = 0;
      int n = 0;
      // condition1_sums discards the counts, and desum2 checks the ones it is given; wrong ones
      // would print tags and fail the last check.
      desum(w, forced, n);
      if (desum2(w, forced, n)) settled.push_back(w);
    }
    // Below 50, 17 has several passing decompositions: (4, 13), but also (6, 11), since 66 = 2 *
    // 33 has sum 35, which meets condition 1 below 100 but not below 50.
    EXPECT_EQ(settled, bound == 50 ? std::vector<int>{} : std::vector<int>{17}) << bound;
  }
  EXPECT_EQ(out.take(), "");
}

TEST(Tags, GoToTheCallerAloneAndAreDroppedWhenNoneListens) {
  std::ostringstream console;
  std::streambuf* const previous = std::cout.rdbuf(console.rdbuf());
  std::string heard;
  // The listener holds heard by reference, so it must be removed before heard goes out of scope.
  report_tag = [&heard](const char* tag) { heard += tag; };
  SM = 100;
  desum2(7, 1, 2);
  npr(1);
  // The first four tags come from desum2, where 2 * 5 has a single factor pair; the last comes
  // from npr.
  const std::string expected = "error\nErrorxy\nErrormprimo\nErrorm\nerrorprim, 1 no primo\n";
  EXPECT_EQ(heard, expected);
  report_tag = nullptr;
  desum2(7, 1, 2);
  npr(1);
  EXPECT_EQ(heard, expected);
  // std::cout must get its own buffer back before console is destroyed. The EXPECT checks above
  // don't end the test on failure, so this line is still reached.
  std::cout.rdbuf(previous);
  EXPECT_EQ(console.str(), "");
}

}  // namespace
