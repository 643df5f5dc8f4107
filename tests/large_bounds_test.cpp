// Slow checks at large bounds, one process per bound with its tables filled once: how many sums
// meet condition 1, the solutions at 10^7, the previous scan at 10^6, and conditions 1 and 3 on
// sampled sums against the witness model.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "findings.h"
#include "knowledge.h"
#include "trial_division.h"
#include "witness_model.h"
#include "workers.h"

namespace {

// The tables for one bound, filled once for every test of its suite.
template <int kBound>
class FilledTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    knowledge_ = std::make_unique<Knowledge>(kBound);
    Workers two(2);
    knowledge_->fill_tables(knowledge_->chunks(), two.side_by_side());
  }
  static void TearDownTestSuite() { knowledge_.reset(); }
  static const Knowledge& knowledge() { return *knowledge_; }

 private:
  static inline std::unique_ptr<Knowledge> knowledge_;
};

struct Condition1Count {
  std::int64_t sums = 0;
  std::int64_t largest = 0;
};

// Every odd sum read from the tables; even sums all fail (a split into two
// primes comes among their first decompositions).
Condition1Count count_condition1(const Knowledge& k) {
  Condition1Count count;
  for (std::int64_t s = 5; s < k.bound(); s += 2) {
    if (!k.condition1(s)) continue;
    ++count.sums;
    count.largest = s;
  }
  return count;
}

// The smallest prime p with 2p >= bound, found apart from the reasoning.
std::int64_t prime_past_half(std::int64_t bound) {
  std::int64_t p = (bound + 1) / 2;
  while (!trial::is_prime(p)) ++p;
  return p;
}

// The seed of the draws: fixed, unless SUMPROD_SEED gives another.
std::uint64_t seed() {
  const char* given = std::getenv("SUMPROD_SEED");
  return given != nullptr ? std::strtoull(given, nullptr, 10) : 20261214;
}

// Sums to try condition 1 on: drawn evenly over the whole range and within a
// million of half the bound, and every sum from 40 below half the bound to 40
// past p, the smallest prime from half the bound on (every sum from p + 2 on fails).
std::vector<std::int64_t> condition1_samples(std::int64_t bound, int spread, int near_half,
                                             std::mt19937_64& draw) {
  std::vector<std::int64_t> sums;
  auto between = [&draw](std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(draw() % static_cast<std::uint64_t>(hi - lo));
  };
  for (int k = 0; k < spread; ++k) sums.push_back(between(5, bound));
  for (int k = 0; k < near_half; ++k)
    sums.push_back(between(bound / 2 - 1000000, bound / 2 + 1000000));
  for (std::int64_t s = bound / 2 - 40; s <= prime_past_half(bound) + 40; ++s) sums.push_back(s);
  return sums;
}

// Sums to try condition 3 on, drawn evenly over the logarithm of the sum
// (condition 3 at large sums costs the model seconds each), and a few evenly
// over the whole range; each moved on to the next sum the tables say meets
// condition 1 (the model checks that too).
std::vector<std::int64_t> condition3_samples(const Knowledge& k, int by_magnitude, int spread,
                                             std::mt19937_64& draw) {
  const std::int64_t end = prime_past_half(k.bound()) + 2;
  std::vector<std::int64_t> sums;
  auto add = [&](std::int64_t s) {
    while (!k.condition1(s)) s = s + 1 < end ? s + 1 : 5;
    sums.push_back(s);
  };
  std::uniform_real_distribution<double> magnitude(std::log(5.0),
                                                   std::log(static_cast<double>(end - 1)));
  for (int n = 0; n < by_magnitude; ++n) {
    add(std::clamp<std::int64_t>(std::llround(std::exp(magnitude(draw))), 5, end - 1));
  }
  for (int n = 0; n < spread; ++n) {
    add(5 + static_cast<std::int64_t>(draw() % static_cast<std::uint64_t>(end - 5)));
  }
  return sums;
}

struct Answer {
  std::int64_t w = 0;
  bool condition1 = false;
  bool condition3 = false;
  bool undecided = false;  // condition 3 took the model too long
  int x = 0;
  int y = 0;
};

// The model's answers on two threads, each with a model of its own.
template <typename Work>
std::vector<Answer> on_two_threads(const std::vector<std::int64_t>& sums, std::int64_t bound,
                                   Work work) {
  std::vector<Answer> answers(sums.size());
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    WitnessModel model(bound);
    for (std::size_t k; (k = next++) < sums.size();) {
      answers[k].w = sums[k];
      work(model, answers[k]);
    }
  };
  std::thread other(run);
  run();
  other.join();
  return answers;
}

// How many decompositions the model walks for condition 3 before it gives up.
constexpr std::int64_t kPatience = 20000;

// How many sums to draw of each kind.
struct Draws {
  int condition1_spread;     // condition 1, over the whole range
  int condition1_near_half;  // condition 1, within a million of half the bound
  int condition3_by_magnitude;
  int condition3_spread;
};

// Conditions 1 and 3 on sampled sums, from the filled tables, from a
// knowledge without tables and from the model.
void compare_with_the_model(const Knowledge& filled, const Draws& draws) {
  const std::int64_t bound = filled.bound();
  const std::uint64_t first_seed = seed();
  SCOPED_TRACE("bound " + std::to_string(bound) + ", SUMPROD_SEED=" + std::to_string(first_seed));
  std::mt19937_64 draw(first_seed);
  const Knowledge direct(static_cast<int>(bound));
  EXPECT_EQ(filled.last_useful_sum(), prime_past_half(bound) + 1);

  const std::vector<Answer> ones = on_two_threads(
      condition1_samples(bound, draws.condition1_spread, draws.condition1_near_half, draw), bound,
      [](WitnessModel& model, Answer& a) { a.condition1 = model.condition1(a.w); });
  for (const Answer& a : ones) {
    EXPECT_EQ(filled.condition1(a.w), a.condition1) << "condition 1 of " << a.w;
    EXPECT_EQ(direct.condition1(a.w), a.condition1) << "condition 1 of " << a.w << ", no tables";
  }

  const std::vector<Answer> threes = on_two_threads(
      condition3_samples(filled, draws.condition3_by_magnitude, draws.condition3_spread, draw),
      bound, [](WitnessModel& model, Answer& a) {
        a.condition1 = model.condition1(a.w);
        if (a.condition1) a.condition3 = model.condition3(a.w, a.x, a.y, a.undecided, kPatience);
      });
  int decided = 0;
  for (const Answer& a : threes) {
    EXPECT_TRUE(a.condition1) << "the tables say " << a.w << " meets condition 1, the model not";
    if (!a.condition1 || a.undecided) continue;
    ++decided;
    const std::int64_t w = a.w;
    int x = 0;
    int y = 0;
    const bool meets = filled.condition3(w, x, y);
    EXPECT_EQ(meets, a.condition3) << "condition 3 of " << w;
    if (meets && a.condition3) {
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(a.x, a.y)) << "the pair of " << w;
    }
  }
  const auto meeting = [](const std::vector<Answer>& answers, bool Answer::*condition) {
    return std::count_if(answers.begin(), answers.end(),
                         [&](const Answer& a) { return a.*condition; });
  };
  std::printf(
      "bound %lld: condition 1 on %zu sums (%td meet it), condition 3 on %d of %zu (%td meet it; "
      "the others undecided)\n",
      static_cast<long long>(bound), ones.size(), meeting(ones, &Answer::condition1), decided,
      threes.size(), meeting(threes, &Answer::condition3));
  // Undecided answers are rare; a model that settles nothing proves nothing.
  EXPECT_GE(decided, static_cast<int>(threes.size()) * 9 / 10) << "undecided condition 3";
}

TEST(PreviousScan, SameFindingsAtOneMillion) {
  const int bound = 1000000;
  EXPECT_EQ(first_difference(scan_findings(bound), previous_findings(bound)), "");
}

using Bound10000000 = FilledTables<10000000>;

TEST_F(Bound10000000, Condition1Count) {
  const Condition1Count count = count_condition1(knowledge());
  EXPECT_EQ(count.sums, 1850957);
}

TEST_F(Bound10000000, SolutionsOfTheScan) {
  std::vector<std::pair<int, int>> solutions;
  for (const Finding& f : scan_findings(10000000)) {
    if (f.condition3) {
      solutions.emplace_back(static_cast<int>(f.pair.x), static_cast<int>(f.pair.y));
    }
  }
  EXPECT_EQ(solutions.size(), 135u);
  ASSERT_FALSE(solutions.empty());
  EXPECT_EQ(solutions.back(), std::make_pair(3119, 4904));
}

TEST_F(Bound10000000, SampledSumsAsTheModel) {
  compare_with_the_model(knowledge(), {2000, 200, 1000, 50});
}

using Bound100000000 = FilledTables<100000000>;

TEST_F(Bound100000000, Condition1Count) { EXPECT_EQ(count_condition1(knowledge()).sums, 19007386); }

TEST_F(Bound100000000, SampledSumsAsTheModel) {
  compare_with_the_model(knowledge(), {1000, 100, 300, 30});
}

using Bound1000000000 = FilledTables<1000000000>;

TEST_F(Bound1000000000, Condition1Count) {
  EXPECT_EQ(count_condition1(knowledge()).sums, 193959761);
}

TEST_F(Bound1000000000, SampledSumsAsTheModel) {
  compare_with_the_model(knowledge(), {500, 50, 150, 15});
}

using Bound2147483647 = FilledTables<2147483647>;

TEST_F(Bound2147483647, Condition1Count) {
  const Condition1Count count = count_condition1(knowledge());
  EXPECT_EQ(count.sums, 418940698);
  EXPECT_EQ(count.largest, 1073741827);
}

TEST_F(Bound2147483647, SampledSumsAsTheModel) {
  compare_with_the_model(knowledge(), {500, 50, 150, 15});
}

// The scan takes every even sum to fail condition 1, as the split into two
// distinct primes that every even number from 8 on has is a forced
// decomposition. No even sum past the last useful sum matters, and this bound
// has the largest of them.
TEST_F(Bound2147483647, EveryEvenSumSplitsIntoTwoDistinctPrimes) {
  const Knowledge& k = knowledge();
  const std::vector<std::int32_t>& primes = small_primes();
  for (std::int64_t n = 8; n <= k.last_useful_sum(); n += 2) {
    bool split = false;
    for (std::size_t at = 1; !split && at < primes.size() && 2 * primes[at] < n; ++at) {
      split = k.prime(n - primes[at]);
    }
    ASSERT_TRUE(split) << n << " is not the sum of two distinct primes";
  }
}

}  // namespace
