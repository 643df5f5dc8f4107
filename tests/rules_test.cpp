// The rules that settle condition 2 of a decomposition without factoring, against every factor
// pair of its product found by trial division.
#include "rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "knowledge.h"
#include "trial_division.h"

namespace {

// Condition 2 of the decomposition (i, j) by its definition: no other factor
// pair (d, v / d) of v = i * j, 2 <= d < v / d, has a sum below the bound that
// meets condition 1. The divisors come from trial division.
bool condition2_by_trial(const Knowledge& k, std::int64_t i, std::int64_t j) {
  const std::int64_t v = i * j;
  std::vector<std::int64_t> divisors = {1};
  for (const auto& [p, e] : trial::factors(v)) {
    const std::size_t before = divisors.size();
    std::int64_t power = 1;
    for (int n = 0; n < e; ++n) {
      power *= p;
      for (std::size_t d = 0; d < before; ++d) divisors.push_back(divisors[d] * power);
    }
  }
  for (const std::int64_t d : divisors) {
    if (d < 2 || d >= v / d || d == i || d == j) continue;
    const std::int64_t s = d + v / d;
    if (s < k.bound() && k.condition1(s)) return false;
  }
  return true;
}

// The rule's verdict on (2^t p, q), with condition 1 read from k.
bool by_the_rule(const Knowledge& k, std::int64_t power, std::int64_t p, std::int64_t q) {
  return rules::two_odd_primes_pass_condition2(power, p, q, [&k](std::int64_t a, std::int64_t b) {
    return a + b < k.bound() && k.condition1(a + b);
  });
}

// Splits the even member into 2^t and its odd part.
struct EvenMember {
  std::int64_t power;
  std::int64_t odd;
};
EvenMember split(std::int64_t even) {
  const int t = __builtin_ctzll(static_cast<unsigned long long>(even));
  return {std::int64_t{1} << t, even >> t};
}

TEST(TwoOddPrimes, EveryDecompositionOfEverySumMeetingCondition1AtSmallBounds) {
  int settled = 0;
  for (int bound : {100, 500, 1000, 2000, 3000}) {
    Knowledge k(bound);
    for (std::int64_t w = 5; w < bound; w += 2) {
      if (!k.condition1(w)) continue;
      for (std::int64_t i = 2; i < w - i; ++i) {
        const std::int64_t j = w - i;
        const EvenMember even = split(i % 2 == 0 ? i : j);
        const std::int64_t q = i % 2 == 0 ? j : i;
        if (even.odd == 1 || !trial::is_prime(even.odd) || !trial::is_prime(q)) {
          continue;
        }
        ++settled;
        EXPECT_EQ(by_the_rule(k, even.power, even.odd, q), condition2_by_trial(k, i, j))
            << "(" << i << ", " << j << ") below " << bound;
      }
    }
  }
  // The shape is common: thousands of decompositions were compared.
  EXPECT_GT(settled, 10000);
}

// The stages of condition 3 in the scan's order, worked out plainly for every decomposition: the
// stage that finds the second passing decomposition, and how many products the last stage
// factorised, are what passing_decompositions reports (the census's counts rest on them).
TEST(ConditionThreeStages, SecondPassFoundWhereThePlainWalkFindsIt) {
  using Stages = Knowledge::Stages;
  int reached[Stages::kFactors + 1] = {};
  for (int bound : {200, 1000, 4000}) {
    Knowledge k(bound);
    for (std::int64_t w = 5; w < bound; w += 2) {
      if (!k.condition1(w)) continue;
      // Each decomposition's stage, and whether it passes by the definition.
      std::vector<std::pair<Stages::Found, std::int64_t>> order[Stages::kFactors + 1];
      for (std::int64_t i = 2; i < w - i; ++i) {
        const std::int64_t j = w - i;
        const EvenMember even = split(i % 2 == 0 ? i : j);
        const std::int64_t q = i % 2 == 0 ? j : i;
        Stages::Found stage = Stages::kFactors;
        if (even.odd == 1 && even.power >= 4 && trial::is_prime(q)) {
          stage = Stages::kPowers;
        } else if (even.odd > 1 && even.odd != q && trial::is_prime(even.odd) &&
                   trial::is_prime(q)) {
          stage = i % 2 == 0 ? Stages::kSmallEven : Stages::kRules;
        }
        order[stage].emplace_back(stage, i);
      }
      Stages::Found expected = Stages::kNone;
      std::int64_t factorised = 0;
      int passing = 0;
      for (const auto& stage : order) {
        for (const auto& [found, i] : stage) {
          if (found == Stages::kFactors) ++factorised;
          if (condition2_by_trial(k, i, w - i) && ++passing == 2) break;
        }
        if (passing == 2) {
          expected = stage.front().first;
          break;
        }
      }
      int x = 0;
      int y = 0;
      Stages stages;
      EXPECT_EQ(k.passing_decompositions(w, x, y, &stages), passing) << w << " below " << bound;
      EXPECT_EQ(stages.second, expected) << w << " below " << bound;
      EXPECT_EQ(stages.factorised,
                expected == Stages::kNone || expected == Stages::kFactors ? factorised : 0)
          << w << " below " << bound;
      ++reached[expected];
    }
  }
  // Every stage is met, including sums that none settles.
  for (const int n : reached) EXPECT_GT(n, 0);
}

TEST(TwoOddPrimes, RandomDecompositionsUpToTheLargestBound) {
  std::mt19937_64 random(20261214);
  const auto prime_from = [](std::int64_t n) {
    n |= 1;
    while (!trial::is_prime(n)) n += 2;
    return n;
  };
  for (int bound : {1000000, 1000000000, 2147483647}) {
    const Knowledge k(bound);
    int passing = 0;
    for (int n = 0; n < 300; ++n) {
      // p small enough for trial division of the product to end quickly, q anywhere below.
      const std::int64_t p = prime_from(3 + static_cast<std::int64_t>(random() % 20000));
      const std::int64_t power = std::int64_t{2} << (random() % 8);
      if (power * p >= bound / 2) continue;
      const std::int64_t q =
          prime_from(3 + static_cast<std::int64_t>(
                             random() % static_cast<std::uint64_t>(bound - power * p - 3)));
      if (q == p || power * p + q >= bound) continue;
      const std::int64_t i = std::min(power * p, q);
      const std::int64_t j = std::max(power * p, q);
      const bool passes = by_the_rule(k, power, p, q);
      passing += passes;
      EXPECT_EQ(passes, condition2_by_trial(k, i, j))
          << "(" << i << ", " << j << ") below " << bound;
      // The engine's own walk over the factor pairs agrees too.
      EXPECT_EQ(passes, k.condition2_of_decomposition(i, j));
    }
    // Both verdicts occur, so neither answer alone passes.
    EXPECT_GT(passing, 0) << bound;
    EXPECT_LT(passing, 300) << bound;
  }
}

}  // namespace

// With a bound M on each number, (s - r, r) for a prime r in (M / 2, M] has no other pair of its
// product with both members from L up to M wherever rules::prime_member_tells says so, and 2r,
// which it leaves out, is (r, r); checked by trial division for every M up to 300.
TEST(PrimeMemberTells, NoOtherPairWithinTheBound) {
  for (const std::int64_t lowest : {2, 3}) {
    for (std::int64_t m = 4; m <= 300; ++m) {
      for (std::int64_t r = m / 2 + 1; r <= m; ++r) {
        if (!trial::is_prime(r)) continue;
        for (std::int64_t s = r; s <= 2 * m; ++s) {
          if (!rules::prime_member_tells(s, r, lowest, m)) continue;
          const std::int64_t k = s - r;
          ASSERT_TRUE(k >= lowest && k <= m && k != r) << "s " << s << ", r " << r;
          for (std::int64_t d = lowest; d * d <= k * r; ++d) {
            if ((k * r) % d != 0 || d == std::min(k, r)) continue;
            EXPECT_GT((k * r) / d, m) << "s " << s << ", r " << r << ", M " << m << ": " << d;
          }
        }
      }
    }
  }
}
