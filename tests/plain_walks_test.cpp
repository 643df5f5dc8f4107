// The program's answers against the plain walks: whole runs for every bound up to 300, and the
// five tests called directly across a grid of bounds and arguments around every boundary.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "capture.h"
#include "dialogue.h"
#include "plain.h"
#include "puzzle.h"
#include "support.h"

namespace {

// Bounds 0 ... 300 in slices, so that ctest can run them side by side.
class WholeRun : public ::testing::TestWithParam<int> {};

TEST_P(WholeRun, SameOutputAsThePlainWalks) {
  for (int bound = GetParam(); bound < GetParam() + 10 && bound <= 300; ++bound) {
    const std::string input = std::to_string(bound) + "\n";
    ASSERT_EQ(run_conversation(input, &puzzle_findings).text,
              run_conversation(input, &plain::findings).text)
        << "bound " << bound;
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, WholeRun, ::testing::Range(0, 301, 10));

TEST(WholeRunUnreadable, SameOutputAsThePlainWalks) {
  EXPECT_EQ(run_conversation("doscientos\n", &puzzle_findings).text,
            run_conversation("doscientos\n", &plain::findings).text);
}

// One call's whole observable effect: answer, counts, tags and the pair left behind.
struct Effect {
  bool answer = false;
  int first = 0;
  int second = 0;
  std::string tags;
  int x = 0;
  int y = 0;

  bool operator==(const Effect& o) const {
    return answer == o.answer && first == o.first && second == o.second && tags == o.tags &&
           x == o.x && y == o.y;
  }
};

std::ostream& operator<<(std::ostream& os, const Effect& e) {
  return os << "{answer " << e.answer << ", counts " << e.first << " " << e.second << ", tags \""
            << e.tags << "\", X " << e.x << ", Y " << e.y << "}";
}

// Runs call (which may set first and second) from X = Y = -7 and records its effect.
template <typename Call>
Effect observe(Call call) {
  X = -7;
  Y = -7;
  Effect e;
  CapturedOutput out;
  e.answer = call(e.first, e.second);
  e.tags = out.take();
  e.x = X;
  e.y = Y;
  return e;
}

// Arguments on both sides of the boundaries that matter for a bound: the
// smallest values, the bound itself, half of it and the extremes of int.
std::vector<int> arguments_around(int bound) {
  std::vector<int> values = {INT_MIN, -2, -1, INT_MAX, INT_MAX - 1};
  for (int v = -1; v <= 12; ++v) values.push_back(v);
  for (std::int64_t centre : {-std::int64_t{bound}, std::int64_t{bound} / 2, std::int64_t{bound}}) {
    for (std::int64_t v = centre - 3; v <= centre + 3; ++v) {
      if (v >= INT_MIN && v <= INT_MAX) values.push_back(static_cast<int>(v));
    }
  }
  return values;
}

// Bounds from the degenerate to past 200; each runs as its own test.
const int kBounds[] = {INT_MIN, -5, 0,  1,  2,  3,   4,   5,   6,   7,  8,  9,
                       10,      11, 12, 13, 17, 20,  27,  28,  29,  30, 50, 63,
                       64,      65, 66, 67, 97, 100, 101, 127, 128, 211};

class DirectCalls : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SM = GetParam(); }
};

TEST_P(DirectCalls, NprAndPrim2) {
  std::vector<int> values = arguments_around(SM);
  for (int p = 0; p <= 130; ++p) values.push_back(p);
  for (int p : values) {
    const Effect fast = observe([&](int&, int&) { return npr(p); });
    EXPECT_EQ(fast, observe([&](int&, int&) { return plain::npr(p); })) << "npr(" << p << ")";
  }
  std::vector<int> few = {INT_MIN, -3, 0, 1, 2, 3, 4, 5, 7, 9, 11, SM, INT_MAX};
  if (SM > INT_MIN) few.push_back(SM - 1);
  for (int a : few) {
    for (int b : few) {
      EXPECT_EQ(observe([&](int&, int&) { return prim2(a, b); }),
                observe([&](int&, int&) { return plain::prim2(a, b); }))
          << "prim2(" << a << ", " << b << ")";
    }
  }
}

TEST_P(DirectCalls, Desum) {
  std::vector<int> sums = arguments_around(SM);
  for (int w = 0; w < std::min(SM, 230); ++w) sums.push_back(w);
  for (int w : sums) {
    EXPECT_EQ(observe([&](int& f, int& n) { return desum(w, f, n); }),
              observe([&](int& f, int& n) { return plain::desum(w, f, n); }))
        << "desum(" << w << ")";
  }
}

TEST_P(DirectCalls, Deprod) {
  std::vector<std::int64_t> products = {INT64_MIN, -12, -1, INT64_MAX, std::int64_t{INT_MAX} * 7};
  // Every product up to the largest one a pair below the bound can have, and past it.
  const std::int64_t largest = SM > 5 ? std::int64_t{SM / 2} * ((SM - 1) / 2 + 1) : 0;
  for (std::int64_t v = -1; v <= std::min<std::int64_t>(largest + 5, 2600); ++v)
    products.push_back(v);
  for (std::int64_t v : products) {
    EXPECT_EQ(observe([&](int& f, int& l) { return deprod(v, f, l); }),
              observe([&](int& f, int& l) { return plain::deprod(v, f, l); }))
        << "deprod(" << v << ")";
  }
}

TEST_P(DirectCalls, Desum2) {
  std::vector<int> sums = arguments_around(SM);
  // Every small sum too, while the plain walks stay quick.
  for (int w = 0; w < std::min(SM, 70) && SM <= 130; ++w) sums.push_back(w);
  for (int w : sums) {
    int forced = 0;
    int n = 0;
    {
      CapturedOutput quiet;
      plain::desum(w, forced, n);
    }
    // The counts desum reported, and wrong ones that the consistency checks catch.
    const int counts[][2] = {{forced, n}, {0, n + 1}, {1, 0}};
    for (const auto& c : counts) {
      EXPECT_EQ(observe([&](int&, int&) { return desum2(w, c[0], c[1]); }),
                observe([&](int&, int&) { return plain::desum2(w, c[0], c[1]); }))
          << "desum2(" << w << ", " << c[0] << ", " << c[1] << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, DirectCalls, ::testing::ValuesIn(kBounds));

TEST(DirectCallsAcrossBounds, RememberedAnswersFollowTheBound) {
  // Alternating bounds must not let one bound's answers leak into another's.
  for (int round = 0; round < 3; ++round) {
    for (int bound : {64, 66, 100, 65, 200}) {
      SM = bound;
      for (int w : {11, 17, 23, 27, 29, 35, 37, 41, 47, 53, 55, 59, 61, 63}) {
        EXPECT_EQ(observe([&](int& f, int& n) { return desum(w, f, n); }),
                  observe([&](int& f, int& n) { return plain::desum(w, f, n); }))
            << "desum(" << w << ") below " << bound;
      }
      const Effect fast = observe([&](int&, int&) { return desum2(17, 0, 7); });
      EXPECT_EQ(fast, observe([&](int&, int&) { return plain::desum2(17, 0, 7); })) << bound;
    }
  }
}

}  // namespace
