// The worker threads: every job runs once, a failing job is reported only after all have ended, and
// a run takes the processors it may use and the threads its address space has room for.
#include "workers.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "threads.h"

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

// What f answers in a child process, where it may change the process's limits freely (0 to 255).
template <typename F>
int in_child(F f) {
  const pid_t pid = fork();
  if (pid == 0) _exit(f());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Threads, AsManyAsTheProcessorsTheProcessMayUse) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(available_processors(), static_cast<unsigned>(CPU_COUNT(&set)));
  // Held to one processor, as `taskset -c N` does.
  const int one = in_child([&set] {
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    cpu_set_t alone;
    CPU_ZERO(&alone);
    CPU_SET(first, &alone);
    return sched_setaffinity(0, sizeof alone, &alone) == 0
               ? static_cast<int>(available_processors())
               : -1;
  });
  EXPECT_EQ(one, 1);
}

TEST(Threads, FewerUnderALimitOnTheAddressSpaceAndNeverFewerWithMoreRoom) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  EXPECT_EQ(threads_that_fit(7), 7u);
  EXPECT_EQ(threads_that_fit(0), 0u);
  // The address space this test takes, then limits from just above it to some 200 MiB more.
  const int fits_alone = in_child([] {
    const rlimit limit{rlim_t{1} << 20, rlim_t{1} << 20};
    setrlimit(RLIMIT_AS, &limit);
    return static_cast<int>(threads_that_fit(100));
  });
  EXPECT_EQ(fits_alone, 0) << "in 1 MiB";
  int before = 0;
  for (rlim_t more = 0; more <= rlim_t{200} << 20; more += rlim_t{8} << 20) {
    const int fit = in_child([more] {
      std::FILE* statm = std::fopen("/proc/self/statm", "r");
      unsigned long long pages = 0;
      if (statm == nullptr || std::fscanf(statm, "%llu", &pages) != 1) return 255;
      std::fclose(statm);
      const rlim_t in_use = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
      const rlimit limit{in_use + more, in_use + more};
      if (setrlimit(RLIMIT_AS, &limit) != 0) return 255;
      return static_cast<int>(threads_that_fit(100));
    });
    ASSERT_NE(fit, 255);
    EXPECT_GE(fit, before) << (more >> 20) << " MiB more";
    // Each thread's stack keeps at most half the room left.
    EXPECT_LE(static_cast<rlim_t>(fit) * (rlim_t{8} << 20), more / 2 + (rlim_t{8} << 20))
        << (more >> 20) << " MiB more";
    before = fit;
  }
  EXPECT_GT(before, 0) << "no thread fits in 200 MiB more";
}

// Workers under a limit too tight for any stack still run every job, inside submit.
TEST(Threads, WorkersWithNoRoomForAThreadRunEveryJob) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  const int ran = in_child([] {
    const rlimit limit{rlim_t{64} << 20, rlim_t{64} << 20};
    std::vector<std::function<void()>> jobs;
    std::atomic<int> runs{0};
    for (int k = 0; k < 50; ++k) jobs.emplace_back([&runs] { ++runs; });
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 255;
    Workers workers(64);
    workers.run_all(jobs);
    return runs.load();
  });
  EXPECT_EQ(ran, 50);
}

}  // namespace
