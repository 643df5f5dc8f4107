// Which rule settles condition 3 for each sum that meets condition 1 at a bound, and how much
// factorising is left: the measurements behind the scan's shortcuts, printed as Markdown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "knowledge.h"
#include "rules.h"
#include "threads.h"
#include "workers.h"

namespace {

// How the sums meeting condition 1 were settled, and what it took.
struct Census {
  std::int64_t sums = 0;        // odd sums below the bound that meet condition 1
  std::int64_t by_powers = 0;   // two decompositions (2^k, prime) at once
  std::int64_t by_small = 0;    // then (2^t p, prime) with 2^t p < 2^16
  std::int64_t by_walk = 0;     // then both rules over every decomposition
  std::int64_t by_factors = 0;  // left over: the walk factorises other decompositions
  std::int64_t factorised = 0;  // decompositions whose product it factorised
  std::int64_t solutions = 0;   // exactly one decomposition passes
  std::int64_t unhalvable = 0;  // (s/3, 2s/3) and (s/5, 4s/5) checked for condition 1
};

// Counts, for every sum w that meets condition 1, which stage of the scan's condition 3 settles it.
Census take(const Knowledge& k) {
  Census c;
  Knowledge::Scratch scratch;
  const auto prime = [&k](std::int64_t n) { return k.prime(n); };
  for (std::int64_t s = bounds::kSmallestSum; s < k.bound() && s <= k.last_useful_sum(); s += 2) {
    if (!rules::two_and_a_prime(s, prime)) c.unhalvable += (s % 3 == 0) + (s % 5 == 0);
    if (!k.condition1(s, scratch)) continue;
    ++c.sums;
    int x = 0;
    int y = 0;
    Knowledge::Stages stages;
    const int passing = k.passing_decompositions(s, x, y, scratch, &stages);
    switch (stages.second) {
      case Knowledge::Stages::kPowers:
        ++c.by_powers;
        break;
      case Knowledge::Stages::kSmallEven:
        ++c.by_small;
        break;
      case Knowledge::Stages::kRules:
        ++c.by_walk;
        break;
      case Knowledge::Stages::kFactors:
      case Knowledge::Stages::kNone:
        ++c.by_factors;
        c.factorised += stages.factorised;
        break;
    }
    c.solutions += passing == 1;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: census BOUND...\n");
    return 2;
  }
  std::printf(
      "| bound | meet condition 1 | by (2^k, prime) | then (2^t p, prime), small | "
      "then both rules, whole walk | then factors | products factorised | solutions | "
      "(s/3, 2s/3) and (s/5, 4s/5) checked |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (int a = 1; a < argc; ++a) {
    Knowledge k(std::atoi(argv[a]));
    Workers workers(available_processors());
    k.fill_tables(k.chunks(), workers.side_by_side());
    const Census c = take(k);
    std::printf("| %d | %lld | %lld | %lld | %lld | %lld | %lld | %lld | %lld |\n", k.bound(),
                static_cast<long long>(c.sums), static_cast<long long>(c.by_powers),
                static_cast<long long>(c.by_small), static_cast<long long>(c.by_walk),
                static_cast<long long>(c.by_factors), static_cast<long long>(c.factorised),
                static_cast<long long>(c.solutions), static_cast<long long>(c.unhalvable));
    std::fflush(stdout);
  }
}
