// Which rule settles condition 3 for each sum that meets condition 1 at a bound, and how much
// factorising is left: the measurements behind the scan's shortcuts, printed as Markdown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "knowledge.h"
#include "rules.h"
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

// Whether (i, j), one member even, is (2^t p, q) with odd primes p != q, t >= 1.
bool two_odd_primes(const Knowledge& k, std::int64_t i, std::int64_t j, std::int64_t& power,
                    std::int64_t& p, std::int64_t& q) {
  const std::int64_t even = i % 2 == 0 ? i : j;
  q = i % 2 == 0 ? j : i;
  const int t = __builtin_ctzll(static_cast<unsigned long long>(even));
  power = std::int64_t{1} << t;
  p = even >> t;
  return p > 1 && p != q && k.prime(q) && k.prime(p);
}

// Counts, for every sum w that meets condition 1, which stage of the scan settles it.
Census take(const Knowledge& k) {
  Census c;
  const auto meets1 = [&k](std::int64_t s) { return s < k.bound() && k.condition1(s); };
  const auto prime = [&k](std::int64_t n) { return k.prime(n); };
  for (std::int64_t s = bounds::kSmallestSum; s < k.bound() && s <= k.last_useful_sum(); s += 2) {
    if (!rules::two_and_a_prime(s, prime)) c.unhalvable += (s % 3 == 0) + (s % 5 == 0);
    if (!k.condition1(s)) continue;
    ++c.sums;
    int passing = 0;
    for (std::int64_t power = 4; power + 3 <= s && passing < 2; power *= 2) {
      passing += k.prime(s - power);
    }
    if (passing >= 2) {
      ++c.by_powers;
      continue;
    }
    for (std::int64_t i = 6; i < (1 << 16) && 2 * i < s && passing < 2; i += 2) {
      std::int64_t power = 0, p = 0, q = 0;
      if (two_odd_primes(k, i, s - i, power, p, q) &&
          rules::two_odd_primes_pass_condition2(power, p, q, meets1)) {
        ++passing;
      }
    }
    if (passing >= 2) {
      ++c.by_small;
      continue;
    }
    // The scalar walk of condition 3: both rules over every decomposition,
    // then the others, each factorised, until a second passes.
    passing = 0;
    for (std::int64_t i = 2; i < s - i; ++i) {
      std::int64_t power = 0, p = 0, q = 0;
      if (rules::always_passes_condition2(i, s - i, prime) ||
          (two_odd_primes(k, i, s - i, power, p, q) &&
           rules::two_odd_primes_pass_condition2(power, p, q, meets1))) {
        ++passing;
      }
    }
    if (passing >= 2) {
      ++c.by_walk;
      continue;
    }
    ++c.by_factors;
    for (std::int64_t i = 2; i < s - i && passing < 2; ++i) {
      std::int64_t power = 0, p = 0, q = 0;
      if (rules::always_passes_condition2(i, s - i, prime) ||
          two_odd_primes(k, i, s - i, power, p, q)) {
        continue;
      }
      ++c.factorised;
      passing += k.condition2_of_decomposition(i, s - i);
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
    Workers workers(std::thread::hardware_concurrency());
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
