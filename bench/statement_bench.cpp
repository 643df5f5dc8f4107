// The other statements of the puzzle beside the console's: the solutions at one bound, the map of
// every bound and an explanation, each with a bound on each number up to M against the console's
// fast reasoning with a bound on the sum up to 2M (the same largest sum).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bound_map.h"
#include "explanation.h"
#include "scan.h"
#include "statement_map.h"

namespace {

const Statement kEachNumber{2, false, BoundKind::kEach};

void BM_EachNumberSolutions(benchmark::State& state) {
  const std::int64_t m = state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(statement_solutions(kEachNumber, m, 0).size());
  }
}
BENCHMARK(BM_EachNumberSolutions)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The console's scan on one thread at SM = 2M.
void BM_SumScanAtTwiceM(benchmark::State& state) {
  const int bound = static_cast<int>(2 * state.range(0));
  for (auto _ : state) {
    Scan scan(bound, 0);
    std::vector<Finding> block;
    int solutions = 0;
    while (scan.next(block)) {
      for (const Finding& f : block) solutions += f.condition3;
    }
    benchmark::DoNotOptimize(solutions);
  }
}
BENCHMARK(BM_SumScanAtTwiceM)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The maps on two threads, as the programs run them on two cores.
void BM_EachNumberMap(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(statement_map(kEachNumber, state.range(0), {}, 2).lives.size());
  }
}
BENCHMARK(BM_EachNumberMap)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// With a bound on the sum, from 3 with equal numbers allowed, up to SM = 2M.
void BM_SumFromThreeEqualMap(benchmark::State& state) {
  const Statement from_three_equal{3, true, BoundKind::kSum};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        statement_map(from_three_equal, 2 * state.range(0), {}, 2).lives.size());
  }
}
BENCHMARK(BM_SumFromThreeEqualMap)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The console's map on two threads up to SM = 2M.
void BM_SumMapToTwiceM(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(bound_map(static_cast<int>(2 * state.range(0)), 2).size());
  }
}
BENCHMARK(BM_SumMapToTwiceM)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each statement with a bound on the sum, all answered by the console's engine: the console's (0),
// from 3 (1), equal numbers allowed (2), both (3).
Statement on_the_sum(std::int64_t which) {
  return Statement{which % 2 == 1 ? 3 : 2, which >= 2, BoundKind::kSum};
}

// The solutions at one bound SM, on one thread.
void BM_SumStatementSolutions(benchmark::State& state) {
  const Statement statement = on_the_sum(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(statement_solutions(statement, state.range(1), 0).size());
  }
}
BENCHMARK(BM_SumStatementSolutions)
    ->ArgsProduct({{0, 1, 2, 3}, {1000000, 10000000}})
    ->Unit(benchmark::kMillisecond);

// The map up to SM, on two threads.
void BM_SumStatementMap(benchmark::State& state) {
  const Statement statement = on_the_sum(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(statement_map(statement, state.range(1), {}, 2).lives.size());
  }
}
BENCHMARK(BM_SumStatementMap)
    ->ArgsProduct({{0, 1, 2, 3}, {1000000, 10000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest maps side by side in one run, once each (some 20 s apiece on two cores, more from 3
// with equal numbers): select them with --benchmark_filter=Largest.
void BM_LargestEachNumberMap(benchmark::State& state) { BM_EachNumberMap(state); }
BENCHMARK(BM_LargestEachNumberMap)
    ->Arg(1000000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
void BM_LargestSumMapToTwiceM(benchmark::State& state) { BM_SumMapToTwiceM(state); }
BENCHMARK(BM_LargestSumMapToTwiceM)
    ->Arg(1000000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
void BM_LargestSumFromThreeEqualMap(benchmark::State& state) { BM_SumFromThreeEqualMap(state); }
BENCHMARK(BM_LargestSumFromThreeEqualMap)
    ->Arg(1000000000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A pair whose sum meets condition 1 and which fails condition 2, explained with a bound on each
// number.
void BM_EachNumberExplanation(benchmark::State& state) {
  const explain::Question question = explain::Question::pair(2, 15);
  for (auto _ : state) {
    int lines = 0;
    statement_explanation_lines(kEachNumber, state.range(0), question, false,
                                [&lines](const ExplanationLine&) { ++lines; });
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_EachNumberExplanation)
    ->Arg(99)
    ->Arg(1000000)
    ->Arg(2147483647)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
