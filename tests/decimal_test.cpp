// The fast decimal writer against std::to_chars: every length, each side of every power of ten
// and of two, and random numbers.
#include "decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The writer returns the end of the digits and the string is built from the two pointers, so no
// terminating null is needed. Twenty characters hold the longest number, 18446744073709551615.
std::string written(std::uint64_t n) {
  char digits[20];
  return std::string(digits, write_decimal(digits, n));
}

std::string expected(std::uint64_t n) {
  char digits[20];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

TEST(Decimal, SameDigitsAsToChars) {
  std::vector<std::uint64_t> numbers = {0, UINT64_MAX, UINT64_MAX - 1, INT64_MAX};
  std::uint64_t power = 1;
  for (int k = 0; k < 20; ++k) {
    // For the power 1, subtracting 2 wraps round to UINT64_MAX, which is well defined for unsigned
    // numbers and just one more case.
    for (std::uint64_t d = 0; d <= 2; ++d) numbers.insert(numbers.end(), {power - d, power + d});
    // 10^19 is the last power of ten that fits in 64 bits.
    if (k < 19) power *= 10;
  }
  for (int k = 0; k < 64; ++k) {
    const std::uint64_t two = std::uint64_t{1} << k;
    numbers.insert(numbers.end(), {two - 1, two, two + 1});
  }
  for (std::uint64_t n = 0; n < 100000; ++n) numbers.push_back(n);
  std::mt19937_64 random(20261214);
  // The random shift spreads the lengths; unshifted, nearly all the numbers would have 19 or 20
  // digits.
  for (int k = 0; k < 1000000; ++k) numbers.push_back(random() >> (random() % 64));
  for (const std::uint64_t n : numbers) ASSERT_EQ(written(n), expected(n)) << n;
}

}  // namespace
