// Primes, factorisations and divisor lists, on both sides of the table's cap.
#include "numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::int64_t least_by_trial(std::int64_t n) {
  for (std::int64_t d = 2; d * d <= n; ++d) {
    if (n % d == 0) return d;
  }
  return n;
}

// Numbers around the places where the table grows or stops growing.
std::vector<std::int64_t> numbers_to_try() {
  std::vector<std::int64_t> numbers;
  for (std::int64_t centre :
       {std::int64_t{2}, std::int64_t{1} << 10, std::int64_t{1} << 16, std::int64_t{1} << 24,
        std::int64_t{1} << 31, std::int64_t{1} << 40}) {
    for (std::int64_t n = std::max<std::int64_t>(2, centre - 40); n < centre + 40; ++n) {
      numbers.push_back(n);
    }
  }
  // Squares of primes and products of two large primes, on both sides of the cap.
  for (std::int64_t p : {4093, 4099, 65521, 65537, 1048573}) numbers.push_back(p * p);
  numbers.push_back(std::int64_t{16777213} * 16777259);
  return numbers;
}

TEST(Sieve, LeastFactorAndPrimalityMatchTrialDivision) {
  Sieve table;  // a fresh one, grown by these very calls
  for (std::int64_t n : numbers_to_try()) {
    const std::int64_t least = least_by_trial(n);
    EXPECT_EQ(table.least_factor(n), least) << n;
    EXPECT_EQ(table.is_prime(n), least == n) << n;
  }
  EXPECT_FALSE(table.is_prime(0));
  EXPECT_FALSE(table.is_prime(1));
}

TEST(Sieve, FactorizationMultipliesBack) {
  Sieve table;
  for (std::int64_t n : numbers_to_try()) {
    const Factorization f = table.factorize(n);
    std::int64_t product = 1;
    for (int k = 0; k < f.count; ++k) {
      EXPECT_TRUE(table.is_prime(f.prime[k])) << n;
      if (k > 0) {
        EXPECT_LT(f.prime[k - 1], f.prime[k]) << n;
      }
      for (int e = 0; e < f.power[k]; ++e) product *= f.prime[k];
    }
    EXPECT_EQ(product, n);
  }
}

TEST(Divisors, OfAProductAreExactlyTheDivisors) {
  Sieve table;
  std::vector<std::int64_t> listed;
  for (std::int64_t a : {1, 2, 12, 97, 360, 65536, 999983}) {
    for (std::int64_t b : {1, 3, 12, 49, 1000, 999979}) {
      table.divisors_of_product(a, b, listed);
      std::sort(listed.begin(), listed.end());
      const std::int64_t n = a * b;
      std::vector<std::int64_t> expected;
      for (std::int64_t d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        expected.push_back(d);
        if (d != n / d) expected.push_back(n / d);
      }
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(listed, expected) << a << " * " << b;
    }
  }
}

}  // namespace
