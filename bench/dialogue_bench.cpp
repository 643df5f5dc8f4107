// The dialogue engine: a dialogue of 30 announcements, and the classic one, over every pair with a
// bound on each number at M = 1000 (about 500 000 pairs) and M = 10000 (about 50 million), the
// pairs and their products numbered afresh each time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "dialogue_puzzle.h"

namespace {

// Thirty announcements said one by one, none a repetition the engine could cut short.
const char kThirty[] =
    "P no sabe; S sabia que P no sabia; P no sabe; S no sabe; P no sabe; S no sabe; P no sabe; "
    "S no sabe; P no sabe; S no sabe; P no sabe; S no sabe; P no sabe; S no sabe; P no sabe; "
    "S no sabe; P no sabe; S no sabe; P no sabe; S no sabe; P no sabe; S no sabe; P no sabe; "
    "S no sabe; P no sabe; S no sabe; P no sabe; S sabe que P no sabe; P sabe; S sabe";

void BM_ThirtyAnnouncementsEachNumber(benchmark::State& state) {
  dialogue::Dialogue d;
  std::string error;
  if (!dialogue::parse(kThirty, d, error) || d.length() != 30) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Statement statement{2, false, BoundKind::kEach};
  for (auto _ : state) {
    dialogue::Engine engine(statement, state.range(0));
    engine.run(d);
    benchmark::DoNotOptimize(engine.left().size());
  }
}
BENCHMARK(BM_ThirtyAnnouncementsEachNumber)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The classic dialogue through the same engine, for the fast engine's own statement and for a
// bound on each number.
void BM_ClassicDialogue(benchmark::State& state) {
  dialogue::Dialogue d;
  std::string error;
  if (!dialogue::parse("S no sabe; S sabe que P no sabe; P sabe; S sabe", d, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Statement statement{2, false, state.range(1) != 0 ? BoundKind::kEach : BoundKind::kSum};
  for (auto _ : state) {
    dialogue::Engine engine(statement, state.range(0));
    engine.run(d);
    benchmark::DoNotOptimize(engine.left().size());
  }
}
BENCHMARK(BM_ClassicDialogue)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
