// Micro-benchmarks of the reasoning: whole scans and single tests, fast against plain.
#include <benchmark/benchmark.h>

#include "knowledge.h"
#include "plain.h"
#include "puzzle.h"
#include "scan.h"

namespace {

// Makes the next knowledge() start from nothing for bound (the prime table,
// which does not depend on the bound, stays warm).
void start_afresh(int bound) {
  SM = bound - 1;
  knowledge();
  SM = bound;
}

// The scan the dialogue runs, without printing: every sum below the bound.
void BM_Scan(benchmark::State& state) {
  const int bound = static_cast<int>(state.range(0));
  for (auto _ : state) {
    start_afresh(bound);
    int solutions = 0;
    for (int w = 5; w < bound; ++w) {
      if (meets_condition1(w) && meets_condition3(w)) ++solutions;
    }
    benchmark::DoNotOptimize(solutions);
  }
}
BENCHMARK(BM_Scan)->Arg(100)->Arg(500)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(
    benchmark::kMillisecond);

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

BENCHMARK_MAIN();
