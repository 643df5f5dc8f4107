// The batched walk of a sum's decompositions without a bound against the walk of one decomposition
// at a time: every sum up to a few thousand, and random sums up to 10^9 (the largest ones slow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "stable.h"
#include "unbounded_plain.h"

namespace {

const Numbers kEveryRule[] = {{2, false}, {2, true}, {3, false}, {3, true}};

std::string describe(std::int64_t w, const Numbers& numbers) {
  return "w = " + std::to_string(w) + ", from " + std::to_string(numbers.lowest) +
         (numbers.equal ? ", equal allowed" : "");
}

// The sum w under every rule that lets it meet condition 1: the whole count
// as the plain walk's; stopped at 2, the same as far as 2; and a single one
// found, a decomposition of w that passes.
void expect_as_plain(std::int64_t w) {
  for (const Numbers& numbers : kEveryRule) {
    if (!unbounded_condition1(w, numbers)) continue;
    const std::int64_t expected = plain::unbounded_passing(w, numbers);
    std::int64_t x = 0;
    std::int64_t y = 0;
    EXPECT_EQ(unbounded_passing(w, numbers, INT32_MAX, x, y), expected) << describe(w, numbers);
    const int first_two = unbounded_passing(w, numbers, 2, x, y);
    EXPECT_EQ(first_two, std::min<std::int64_t>(expected, 2)) << describe(w, numbers);
    if (first_two == 1) {
      EXPECT_EQ(x + y, w) << describe(w, numbers);
      EXPECT_TRUE(x < y && unbounded_condition2(x, y, numbers)) << describe(w, numbers);
    }
  }
}

// Odd sums drawn at random, evenly on a logarithmic scale from lo to hi.
std::vector<std::int64_t> random_sums(int count, double lo, double hi, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> exponent(std::log(lo), std::log(hi));
  std::vector<std::int64_t> sums;
  for (int n = 0; n < count; ++n) sums.push_back(std::llround(std::exp(exponent(random))) | 1);
  return sums;
}

TEST(UnboundedWalk, EverySumUpTo3000AsPlain) {
  for (std::int64_t w = 5; w <= 3000; w += 2) expect_as_plain(w);
}

// Past a stretch of sieved k's (2^15 of them) and past the sizes at which the
// sieve of (k, 2^t o) reaches every prime it needs.
TEST(UnboundedWalk, RandomSumsUpTo1e6AsPlain) {
  for (const std::int64_t w : random_sums(40, 3e3, 1e6, 25)) expect_as_plain(w);
}

// Left out of the default run; sums of the order of 10^9 take seconds each
// by the plain walk.
TEST(UnboundedWalkSlow, RandomSumsUpTo1e9AsPlain) {
  for (const std::int64_t w : random_sums(12, 1e6, 1e9, 2025)) expect_as_plain(w);
}

}  // namespace
