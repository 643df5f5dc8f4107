// The puzzle without a bound sum after sum: stretches of sums dealt out short in time, worked out
// on threads (or elsewhere), gathered back in order.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "stable.h"
#include "threads.h"

// The items of the sums lo <= w < hi, in ascending order, worked out on this
// thread. Item is StatementPair (the solutions) or PassingCount (every sum
// that meets condition 1, with its count). Answers false, with out unfinished,
// as soon as *stop is set.
template <typename Item>
bool unbounded_items(std::int64_t lo, std::int64_t hi, const Numbers& numbers,
                     std::vector<Item>& out, const std::atomic<bool>* stop = nullptr);

// A stretch of sums lo <= w < hi, the index-th dealt out.
struct SumStretch {
  std::int64_t index = 0;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
};

// Deals the sums from `from` to limit out in stretches, in ascending order, from any thread. A
// sum's cost varies by orders of magnitude and grows with the sum, so the stretches are sized by
// time, not by count: each is meant to take about a tenth of a second, by a cost per unit of work
// (the sums up to w take about w^2 / 2 units, one per decomposition) that the stretches already
// timed keep up to date. Short stretches keep the progress line moving from the start, keep every
// thread or process busy to the end, and lose little when a run stops. However fast the machine,
// a run has at least 16 stretches: none is longer than a sixteenth of the sums to deal.
class StretchDealer {
 public:
  StretchDealer(std::int64_t from, std::int64_t limit);

  // The next stretch; false when none is left.
  bool deal(SumStretch& stretch);
  // How long a stretch took to work out, for the length of those still to deal.
  void timed(const SumStretch& stretch, double seconds);

 private:
  std::mutex mutex_;
  std::int64_t next_;
  std::int64_t limit_;
  std::int64_t longest_;  // the most sums a stretch holds
  std::int64_t index_ = 0;
  double cost_ = 0;  // seconds per unit of work, 0 until a stretch is timed
};

// The items of the sums from `from` to a limit, stretch after stretch in ascending order, worked
// out ahead on threads (at least one; where none can start, by next() itself) that take their
// stretches from a dealer; stretches worked out elsewhere (on other processes) may be dealt from
// the same dealer and delivered back.
template <typename Item>
class UnboundedSums {
 public:
  UnboundedSums(std::int64_t limit, const Numbers& numbers,
                unsigned threads = available_processors(), std::int64_t from = 5);
  // Stops the threads, each after the sum it is on.
  ~UnboundedSums();
  UnboundedSums(const UnboundedSums&) = delete;
  UnboundedSums& operator=(const UnboundedSums&) = delete;

  // Replaces out with the items of the next stretch (often empty); false when none is left, or
  // when keep_waiting, asked at each `every` while that stretch is not ready, answers false.
  // Rethrows what a thread's work threw.
  bool next(std::vector<Item>& out, const std::function<bool()>& keep_waiting = {},
            std::chrono::milliseconds every = std::chrono::milliseconds(100));
  // The first sum not yet handed out by next().
  std::int64_t next_sum() const { return next_sum_; }
  // An estimate of the share of the work up to limit that the sums handed out by next() take,
  // from 0 to 1: the sums up to w take about (w / limit)^2 of it.
  double progress() const;

  StretchDealer& dealer() { return dealer_; }
  // Hands in a stretch dealt from dealer() and worked out elsewhere.
  void deliver(const SumStretch& stretch, std::vector<Item>&& items);

 private:
  struct Done {
    std::int64_t hi = 0;
    std::vector<Item> items;
  };
  void work();

  std::int64_t limit_;
  Numbers numbers_;
  StretchDealer dealer_;
  std::int64_t next_sum_;
  std::mutex mutex_;
  std::condition_variable ready_;      // a stretch came in, or a thread failed
  std::condition_variable room_;       // next() took a stretch: threads far ahead may go on
  std::map<std::int64_t, Done> done_;  // by index, those not yet taken by next()
  std::int64_t next_index_ = 0;
  std::exception_ptr failure_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

extern template class UnboundedSums<StatementPair>;
extern template class UnboundedSums<PassingCount>;
