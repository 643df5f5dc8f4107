// A small pool of threads that run queued jobs and report each job's end through a future.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that run submitted jobs in the order given. With no threads
// (or when none can be started) each job runs at once, inside submit.
class Workers {
 public:
  explicit Workers(unsigned threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Queues job; the future reports its end, or rethrows what it threw.
  std::future<void> submit(std::function<void()> job);

  // Runs every job on the threads and returns once all have ended, rethrowing
  // the first failure. Never from one of the workers' own jobs, which would
  // wait for itself.
  void run_all(std::vector<std::function<void()>>& jobs);

  // run_all as a function object, e.g. for Knowledge::fill_tables.
  std::function<void(std::vector<std::function<void()>>&)> side_by_side() {
    return [this](std::vector<std::function<void()>>& jobs) { run_all(jobs); };
  }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
