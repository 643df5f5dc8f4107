// Micro-benchmarks of the reasoning: whole scans and single tests, fast against plain.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "arithmetic/arithmetic.h"
#include "explain.h"
#include "plain.h"
#include "puzzle.h"
#include "scan.h"

namespace {

// The scan the dialogue runs, without printing: every sum below the bound, on
// as many worker threads as the argument says (0: inside the caller).
void BM_Scan(benchmark::State& state) {
  const int bound = static_cast<int>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    Scan scan(bound, threads);
    std::vector<Finding> block;
    int solutions = 0;
    while (scan.next(block)) {
      for (const Finding& f : block) solutions += f.condition3;
    }
    benchmark::DoNotOptimize(solutions);
  }
}
BENCHMARK(BM_Scan)
    ->ArgsProduct({{100, 500, 10000, 1000000, 10000000}, {0, 2}})
    ->Unit(benchmark::kMillisecond);

// The previous release's scan, for comparison.
void BM_PreviousScan(benchmark::State& state) {
  const int bound = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int solutions = 0;
    int x = 0;
    int y = 0;
    for (int w = 5; w < bound; ++w) {
      if (arithmetic::condition1(bound, w) && arithmetic::condition3(bound, w, x, y)) ++solutions;
    }
    benchmark::DoNotOptimize(solutions);
  }
}
BENCHMARK(BM_PreviousScan)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A direct deprod of a product of two primes near 2^30 at the largest bound:
// factorised by Pollard's rho instead of trial division.
void BM_DeprodOfTwoLargePrimes(benchmark::State& state) {
  SM = 2147483647;
  // Such a product meets consistency tags, dropped with report_tag left empty.
  for (auto _ : state) {
    int failing = 0;
    int l = 0;
    benchmark::DoNotOptimize(deprod(std::int64_t{1073741783} * 1073741789, failing, l));
  }
}
BENCHMARK(BM_DeprodOfTwoLargePrimes)->Unit(benchmark::kMicrosecond);

// The same scan through the plain walks.
void BM_PlainScan(benchmark::State& state) {
  SM = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int solutions = 0;
    for (int w = 5; w < SM; ++w) {
      int forced = 0;
      int n = 0;
      if (plain::desum(w, forced, n) && plain::desum2(w, forced, n)) ++solutions;
    }
    benchmark::DoNotOptimize(solutions);
  }
}
BENCHMARK(BM_PlainScan)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// desum called directly with its full counts, on a sum that meets condition 1.
void BM_Desum(benchmark::State& state) {
  SM = 200;
  for (auto _ : state) {
    int forced = 0;
    int n = 0;
    benchmark::DoNotOptimize(desum(101, forced, n));
  }
}
BENCHMARK(BM_Desum);

void BM_PlainDesum(benchmark::State& state) {
  SM = 200;
  for (auto _ : state) {
    int forced = 0;
    int n = 0;
    benchmark::DoNotOptimize(plain::desum(101, forced, n));
  }
}
BENCHMARK(BM_PlainDesum);

}  // namespace

// The short explanation of a question (a pair when y > 0, else the sum x) at a bound: every step
// worked out and handed to an empty visitor.
void explain_once(benchmark::State& state, int bound, std::int64_t x, std::int64_t y) {
  std::int64_t steps = 0;
  const explain::Visit count = [&steps](const explain::Step&) { ++steps; };
  for (auto _ : state) {
    if (y > 0) {
      explain::explain_pair(bound, x, y, explain::Options{}, count);
    } else {
      explain::explain_sum(bound, x, explain::Options{}, count);
    }
  }
  benchmark::DoNotOptimize(steps);
}

// A pair that is not the solution at the largest bound: its sum meets condition 1 and the pair
// fails condition 3 (the engine's tables are never filled).
void BM_ExplainNonSolutionAtLargestBound(benchmark::State& state) {
  explain_once(state, 2147483647, 16384, 983617);
}
BENCHMARK(BM_ExplainNonSolutionAtLargestBound)->Unit(benchmark::kMillisecond);

// A sum failing condition 3 at the largest bound.
void BM_ExplainSumAtLargestBound(benchmark::State& state) {
  explain_once(state, 2147483647, 1000001, 0);
}
BENCHMARK(BM_ExplainSumAtLargestBound)->Unit(benchmark::kMillisecond);

// The whole reasoning for (4, 13) at 100.
void BM_ExplainSolutionAt100(benchmark::State& state) { explain_once(state, 100, 4, 13); }
BENCHMARK(BM_ExplainSolutionAt100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
