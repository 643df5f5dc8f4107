// The worker threads: a queue of packaged tasks under one mutex.
#include "workers.h"

#include <new>
#include <system_error>
#include <utility>

#include "threads.h"

Workers::Workers(unsigned threads) {
  // Fewer threads (or none) only make the work slower: short of memory, as many start as fit.
  const unsigned fit = threads_that_fit(threads);
  try {
    threads_.reserve(fit);
    for (unsigned k = 0; k < fit; ++k) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

Workers::~Workers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::future<void> Workers::submit(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  if (threads_.empty()) {
    task();
    return done;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(task));
  }
  wake_.notify_one();
  return done;
}

void Workers::run_all(std::vector<std::function<void()>>& jobs) {
  std::vector<std::future<void>> done;
  done.reserve(jobs.size());
  // The jobs may use what the caller is about to free on a failure: every one
  // already queued must end before this returns or throws.
  auto wait_all = [&done] {
    for (std::future<void>& d : done) d.wait();
  };
  try {
    for (std::function<void()>& job : jobs) done.push_back(submit(std::move(job)));
  } catch (...) {
    wait_all();
    throw;
  }
  wait_all();
  for (std::future<void>& d : done) d.get();
}

void Workers::work() {
  for (;;) {
    std::packaged_task<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      task = std::move(jobs_.front());
      jobs_.pop_front();
    }
    task();
  }
}
