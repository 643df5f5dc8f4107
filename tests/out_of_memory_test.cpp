// The engine's questions asked once the heap has nothing left: each throws std::bad_alloc, which
// the programs turn into their memory line, instead of aborting the process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <thread>

#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "stable.h"
#include "thresholds.h"
#include "unbounded_walk.h"

namespace {

// Through a volatile pointer, so that no allocation below is left out as unused.
void* (*volatile allocate)(std::size_t) = std::malloc;

// Limits the address space to a little more than the process holds, then takes every block the
// heap can still give, of every size.
void leave_no_memory() {
  rlim_t pages = 0;
  // Closed before the heap is taken: its buffer, freed later, would be room again.
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{32} << 20);
  const rlimit small{limit, limit};
  setrlimit(RLIMIT_AS, &small);
  for (std::size_t size = std::size_t{1} << 20; size > 1024; size /= 2) {
    while (allocate(size) != nullptr) {
    }
  }
  for (std::size_t size = 1024; size > 0; --size) {
    while (allocate(size) != nullptr) {
    }
  }
}

// Asks once on a thread of its own, so that every table built once for all is there; then, with
// no memory left, on this thread: exits with 0 when the question throws std::bad_alloc, and 1
// when it needs no memory at all (and so proves nothing).
[[noreturn]] void ask_with_no_memory_left(const std::function<void()>& ask) {
  std::thread(ask).join();
  leave_no_memory();
  try {
    ask();
  } catch (const std::bad_alloc&) {
    std::_Exit(0);
  }
  std::_Exit(1);
}

TEST(OutOfMemory, EveryQuestionThrowsInsteadOfAborting) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  const Knowledge k(2000000);
  const struct {
    const char* question;
    std::function<void()> ask;
  } cases[] = {
      // The exact least sum lists the divisors of the product.
      {"least other pair sum", [&k] { k.least_other_pair_value(720720, 1081080, 0); }},
      {"condition 2 of a decomposition", [&k] { k.condition2_of_decomposition(30030, 969969); }},
      {"condition 2 until",
       [&k] {
         Knowledge::Scratch scratch;
         KnowledgePuzzle puzzle(k, scratch);
         Thresholds<KnowledgePuzzle>(puzzle).condition2_until_exact(30030, 969969);
       }},
      {"condition 2 without a bound", [] { unbounded_condition2(30030, 969969, Numbers{}); }},
      {"decompositions that pass without a bound",
       [] {
         std::int64_t x = 0;
         std::int64_t y = 0;
         unbounded_passing(1000001, Numbers{}, INT32_MAX, x, y);
       }},
      // Large enough for the batched walk's sieves.
      {"the batched walk",
       [] {
         UnboundedScratch scratch;
         std::int64_t x = 0;
         std::int64_t y = 0;
         passing_with_odd_part(1000001, Numbers{}, INT32_MAX, x, y, scratch);
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(ask_with_no_memory_left(c.ask), ::testing::ExitedWithCode(0), "") << c.question;
  }
}

}  // namespace
