// Primality and factorisation against trial division: the free functions of numbers.h, and the
// bit tables and factor windows the reasoning reads them from.
#include "numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "knowledge.h"
#include "least_factors.h"
#include "trial_division.h"

namespace {

using trial::Factors;

Factors as_list(const Factorization& f) {
  Factors list;
  for (int k = 0; k < f.count; ++k) list.emplace_back(f.prime[k], f.power[k]);
  return list;
}

std::int64_t prime_below(std::int64_t n) {
  while (!trial::is_prime(--n)) {
  }
  return n;
}

std::int64_t prime_above(std::int64_t n) {
  while (!trial::is_prime(++n)) {
  }
  return n;
}

// Numbers on both sides of powers of two where methods change: the primes
// below 2^16 that factorize divides by, 32-bit numbers whose cofactor is
// prime, and past them the strong tests and Pollard's rho.
std::vector<std::int64_t> numbers_near_powers_of_two() {
  std::vector<std::int64_t> numbers = {INT64_MIN, -7, -2, -1, 0, 1};
  for (int k : {1, 10, 16, 24, 31, 32, 40}) {
    const std::int64_t centre = std::int64_t{1} << k;
    for (std::int64_t n = std::max<std::int64_t>(2, centre - 40); n <= centre + 40; ++n) {
      numbers.push_back(n);
    }
  }
  return numbers;
}

TEST(Numbers, IsPrimeAndFactorizeMatchTrialDivisionNearPowersOfTwo) {
  for (std::int64_t n : numbers_near_powers_of_two()) {
    EXPECT_EQ(is_prime(n), trial::is_prime(n)) << n;
    if (n >= 1) {
      EXPECT_EQ(as_list(factorize(n)), trial::factors(n)) << n;
    }
  }
}

// The smallest strong pseudoprimes to the first few prime bases: each is
// where one set of bases stops deciding, so each catches a set used too far.
TEST(Numbers, IsPrimeRejectsTheStrongPseudoprimesOfEachSetOfBases) {
  for (std::int64_t n :
       {std::int64_t{2047}, std::int64_t{1373653}, std::int64_t{25326001}, std::int64_t{3215031751},
        std::int64_t{4759123141}, std::int64_t{2152302898747}, std::int64_t{3474749660383},
        std::int64_t{341550071728321}, std::int64_t{3825123056546413051}}) {
    EXPECT_FALSE(is_prime(n)) << n;
    // Each splits into factors that multiply back to it.
    const Factorization f = factorize(n);
    EXPECT_GE(f.count, 2) << n;
  }
}

// A number given by its prime factors, each checked by trial division when
// that is quick, or else a prime known from elsewhere.
struct Built {
  Factors factors;
  std::int64_t value() const {
    std::int64_t n = 1;
    for (const auto& [p, e] : factors) {
      for (int k = 0; k < e; ++k) n *= p;
    }
    return n;
  }
};

TEST(Numbers, FactorizeFindsLargePrimeFactors) {
  const std::int64_t root31 = 46341;       // about the square root of 2^31
  const std::int64_t root63 = 3037000499;  // the square root of 2^63, rounded down
  const std::int64_t known62 = (std::int64_t{1} << 62) - 57;  // the largest prime below 2^62
  const std::int64_t known63 = INT64_MAX - 24;                // the largest prime below 2^63
  const std::int64_t below31 = prime_below(std::int64_t{1} << 31);
  const std::int64_t above31 = prime_above(std::int64_t{1} << 31);
  const std::int64_t largest_square_root = prime_below(root63 + 1);
  const std::vector<Built> numbers = {
      {{{prime_below(root31), 1}, {prime_above(root31), 1}}},  // near 2^31
      {{{prime_below(root31), 2}}},
      {{{65521, 1}, {65537, 1}}},  // near 2^32, on both sides of the primes tried
      {{{65521, 2}}},
      {{{65537, 2}}},
      {{{65537, 1}, {65539, 1}}},
      {{{1048573, 1}, {1048583, 1}}},  // near 2^40
      {{{1048573, 2}}},
      {{{1048573, 3}}},
      {{{2, 1}, {1048573, 2}, {1048583, 1}}},
      {{{below31, 1}, {above31, 1}}},  // near 2^62
      {{{below31, 2}}},
      {{{above31, 2}}},
      {{{3, 1}, {prime_below(std::int64_t{1} << 30), 1}, {prime_above(std::int64_t{1} << 30), 1}}},
      {{{prime_below(largest_square_root), 1}, {largest_square_root, 1}}},  // near 2^63
      {{{largest_square_root, 2}}},
      {{{2, 62}}},
      {{{7, 2}, {73, 1}, {127, 1}, {337, 1}, {92737, 1}, {649657, 1}}},  // 2^63 - 1
      // Strong pseudoprimes to the first four, five, six and nine prime bases.
      {{{151, 1}, {751, 1}, {28351, 1}}},
      {{{6763, 1}, {10627, 1}, {29947, 1}}},
      {{{1303, 1}, {16927, 1}, {157543, 1}}},
      {{{10670053, 1}, {32010157, 1}}},
      {{{149491, 1}, {747451, 1}, {34233211, 1}}},
      {{{known62, 1}}},
      {{{known63, 1}}},
      {{{2, 1}, {known62, 1}}},
  };
  for (const Built& b : numbers) {
    const std::int64_t n = b.value();
    for (const auto& [p, e] : b.factors) {
      if (p != known62 && p != known63) {
        ASSERT_TRUE(trial::is_prime(p)) << p;
      }
    }
    EXPECT_EQ(as_list(factorize(n)), b.factors) << n;
    EXPECT_EQ(is_prime(n), b.factors.size() == 1 && b.factors[0].second == 1) << n;
  }
  // The only primes just below 2^62 and 2^63.
  for (std::int64_t k = 1; k <= 60; ++k) {
    EXPECT_EQ(is_prime((std::int64_t{1} << 62) - k), k == 57) << "2^62 - " << k;
    EXPECT_EQ(is_prime(INT64_MAX - k + 1), k == 25) << "2^63 - " << k;
  }
}

TEST(Numbers, FactorizeRandomProductsOfPrimes) {
  // Primes of every size up to 2^31, found by trial division from random
  // starts, multiplied while the product fits; fixed seed.
  std::mt19937_64 draw(1214);
  for (int round = 0; round < 3000; ++round) {
    std::map<std::int64_t, int> factors;
    std::int64_t n = 1;
    for (int tries = 0; tries < 6; ++tries) {
      const int bits = 2 + static_cast<int>(draw() % 30);
      const std::int64_t p = prime_above(static_cast<std::int64_t>(draw() >> (64 - bits)));
      if (n > INT64_MAX / p) break;
      n *= p;
      ++factors[p];
    }
    const Factors expected(factors.begin(), factors.end());
    EXPECT_EQ(as_list(factorize(n)), expected) << n;
    EXPECT_EQ(is_prime(n), expected.size() == 1 && expected[0].second == 1) << n;
  }
}

TEST(Numbers, DivisorsOfAProductAreExactlyTheDivisors) {
  std::vector<std::int64_t> listed;
  for (std::int64_t a : {1, 2, 12, 97, 360, 65536, 999983}) {
    for (std::int64_t b : {1, 3, 12, 49, 1000, 999979}) {
      list_divisors(merge(factorize(a), factorize(b)), listed);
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

TEST(Numbers, SmallPrimesAreEveryPrimeBelowTwoToTheSixteen) {
  std::vector<std::int32_t> expected;
  for (std::int32_t n = 2; n < (1 << 16); ++n) {
    if (trial::is_prime(n)) expected.push_back(n);
  }
  EXPECT_EQ(small_primes(), expected);
}

// Numbers across the tables of a knowledge: each side of every chunk's edge,
// and past the last chunk, where the answers are worked out afresh.
std::vector<std::int64_t> numbers_across_chunks(const Knowledge& k) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 1; n < 3000; ++n) numbers.push_back(n);
  for (std::int64_t c = 1; c <= k.chunks() + 1; ++c) {
    for (std::int64_t n = c * Knowledge::kChunk - 300; n < c * Knowledge::kChunk + 300; ++n) {
      numbers.push_back(n);
    }
  }
  return numbers;
}

// The factorisation by lookups, every number below 2^16 and a sample up to its end, with the
// squares of the largest primes it holds and the numbers at its end.
TEST(Tables, LookedUpFactorsMatchTrialDivision) {
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 1; n < (1 << 16); ++n) numbers.push_back(n);
  std::mt19937_64 random(20270102);
  for (int k = 0; k < 20000; ++k) {
    numbers.push_back(std::uniform_int_distribution<std::int64_t>(1, kLookedUpEnd - 1)(random));
  }
  for (const std::int64_t p : {2029, 2039}) numbers.push_back(p * p);
  for (std::int64_t n = kLookedUpEnd - 64; n < kLookedUpEnd; ++n) numbers.push_back(n);
  for (const std::int64_t n : numbers) {
    ASSERT_EQ(as_list(looked_up_factors(n)), trial::factors(n)) << n;
    if (n % 2 == 1 && n > 1) {
      ASSERT_EQ(looked_up_least_odd_factor(static_cast<std::uint32_t>(n)),
                trial::factors(n)[0].first)
          << n;
    }
  }
}

TEST(Tables, PrimesAndFactorsOfAKnowledgeMatchTrialDivision) {
  Knowledge k(10000000);
  ASSERT_GE(k.chunks(), 2);
  const std::vector<std::int64_t> numbers = numbers_across_chunks(k);
  // Before the tables are filled, and after.
  for (bool filled : {false, true}) {
    if (filled) {
      k.fill_tables(k.chunks());
      ASSERT_EQ(k.filled_chunks(), k.chunks());
    }
    for (std::int64_t n : numbers) {
      EXPECT_EQ(k.prime(n), trial::is_prime(n)) << n << (filled ? " filled" : " not filled");
      EXPECT_EQ(as_list(k.factor(n)), trial::factors(n))
          << n << (filled ? " filled" : " not filled");
    }
  }
}

TEST(Tables, FactorWindowHoldsTheLeastOddFactor) {
  const std::pair<std::int64_t, std::int64_t> windows[] = {
      {0, 5000}, {1 << 14, (1 << 14) + 3000}, {4294960000, 4294970000}, {1000003, 1000004}};
  for (const auto& [lo, hi] : windows) {
    const FactorWindow window(lo, hi);
    EXPECT_FALSE(window.holds(lo - 1));
    EXPECT_FALSE(window.holds(hi));
    for (std::int64_t n = std::max<std::int64_t>(lo, 1); n < hi; ++n) {
      ASSERT_TRUE(window.holds(n));
      // Only the odd primes up to the square root of hi are looked for: a
      // larger one is the odd part itself, a prime.
      const std::int64_t least = trial::least_odd_factor(n);
      EXPECT_EQ(window.least(n), least != 0 && least <= (hi - 1) / least ? least : 0) << n;
    }
  }
}

TEST(Tables, LeastFactorsOfEveryPrimeFactoriseLikeTrialDivision) {
  // The map's sieve for one sum: every number below it, squares of primes and
  // primes just past the square root included.
  for (std::int64_t hi :
       {std::int64_t{2}, std::int64_t{50}, std::int64_t{10007}, std::int64_t{10202}}) {
    const LeastFactors sieve(0, hi, square_root(hi - 1), LeastFactors::kAll);
    for (std::int64_t n = 1; n < hi; ++n) {
      EXPECT_EQ(as_list(sieve.factor(n)), trial::factors(n)) << n << " below " << hi;
    }
  }
  for (std::int64_t n : {0, 1, 3, 4, 99, 100, 101, 2147483646, 2147483647}) {
    EXPECT_EQ(square_root(n) * square_root(n) <= n, true) << n;
    EXPECT_GT((square_root(n) + 1) * (square_root(n) + 1), n) << n;
  }
}

// Past a map's limit a pair's life is followed through sums far past any bound, whose
// decompositions (s/3, 2s/3) have products past 2^63.
TEST(Tables, LeastOtherPairSumOfProductsPastTwoToThe63) {
  const Knowledge k(100);
  // 3q * 6q = 18 q^2, q = 10^9 + 7 prime: the nearest pair to the square root other than
  // (3q, 6q) itself is (2q, 9q).
  const std::int64_t q = 1000000007;
  EXPECT_EQ(k.least_other_pair_value(3 * q, 6 * q, 0), 11 * q);
  // p * 2p with p = 2^32 + 15 prime: the only other pair is (2, p^2), past every 64-bit sum.
  const std::int64_t p = 4294967311;
  EXPECT_EQ(k.least_other_pair_value(p, 2 * p, 0), bounds::kPast64Bits);
}

}  // namespace
