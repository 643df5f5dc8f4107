// The worker threads: every job runs once, and a failing job is reported only after all have ended.
#include "workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

TEST(Workers, RunAllRunsEveryJobOnceAndRethrowsAfterAllHaveEnded) {
  // No thread (each job inside submit), one, and more than the machine has.
  for (unsigned threads : {0u, 1u, 4u}) {
    Workers workers(threads);
    std::vector<std::atomic<int>> runs(200);
    std::vector<std::function<void()>> jobs;
    for (auto& r : runs) jobs.emplace_back([&r] { ++r; });
    workers.run_all(jobs);
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k], 1) << k << ", " << threads;

    // The first job fails at once; the others still end before the failure is seen.
    std::atomic<int> ended{0};
    jobs.clear();
    jobs.emplace_back([] { throw std::runtime_error("first"); });
    for (int k = 0; k < 200; ++k) jobs.emplace_back([&ended] { ++ended; });
    EXPECT_THROW(workers.run_all(jobs), std::runtime_error) << threads;
    EXPECT_EQ(ended, 200) << threads;
  }
}

}  // namespace
