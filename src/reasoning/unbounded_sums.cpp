// The puzzle without a bound sum after sum: stretches sized by time, worked out ahead on threads
// and handed out in order.
#include "unbounded_sums.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "unbounded_walk.h"

namespace {

// The item of the sum w, when it has one.
bool item_at(std::int64_t w, const Numbers& numbers, StatementPair& item,
             UnboundedScratch& scratch) {
  return unbounded_condition1(w, numbers) &&
         unbounded_passing(w, numbers, 2, item.x, item.y, scratch) == 1;
}
bool item_at(std::int64_t w, const Numbers& numbers, PassingCount& item,
             UnboundedScratch& scratch) {
  if (!unbounded_condition1(w, numbers)) return false;
  std::int64_t x = 0;
  std::int64_t y = 0;
  item.w = w;
  item.passing = unbounded_passing(w, numbers, INT32_MAX, x, y, scratch);
  return true;
}

// The units of work of the sums lo <= w < hi: about one per decomposition.
double work_between(std::int64_t lo, std::int64_t hi) {
  const auto a = static_cast<double>(lo);
  const auto b = static_cast<double>(hi);
  return (b * b - a * a) / 2;
}

// What a stretch is meant to take, and how many sums the first ones hold,
// before any is timed.
constexpr double kStretchSeconds = 0.1;
constexpr std::int64_t kFirstStretch = 256;
// How far the threads may work ahead of next(), in stretches: enough that a
// stretch worked out elsewhere, and late, seldom holds them up.
constexpr std::int64_t kAhead = 64;

}  // namespace

template <typename Item>
bool unbounded_items(std::int64_t lo, std::int64_t hi, const Numbers& numbers,
                     std::vector<Item>& out, const std::atomic<bool>* stop) {
  out.clear();
  UnboundedScratch scratch;
  // Every even sum fails condition 1.
  for (std::int64_t w = lo | 1; w < hi; w += 2) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    Item item;
    if (item_at(w, numbers, item, scratch)) out.push_back(item);
  }
  return true;
}

template bool unbounded_items(std::int64_t, std::int64_t, const Numbers&,
                              std::vector<StatementPair>&, const std::atomic<bool>*);
template bool unbounded_items(std::int64_t, std::int64_t, const Numbers&,
                              std::vector<PassingCount>&, const std::atomic<bool>*);

StretchDealer::StretchDealer(std::int64_t from, std::int64_t limit)
    : next_(from), limit_(limit), longest_(std::max<std::int64_t>(2, (limit - from + 1) / 16)) {}

bool StretchDealer::deal(SumStretch& stretch) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (next_ > limit_) return false;
  std::int64_t length = kFirstStretch;
  if (cost_ > 0) {
    // The hi whose work from next_ takes kStretchSeconds.
    const auto from = static_cast<double>(next_);
    const double hi = std::sqrt(from * from + 2 * kStretchSeconds / cost_);
    length =
        hi - from < static_cast<double>(limit_) ? static_cast<std::int64_t>(hi - from) : limit_;
  }
  // Two sums at least: one of them odd.
  stretch.lo = next_;
  stretch.hi = std::min(limit_ + 1, next_ + std::clamp<std::int64_t>(length, 2, longest_));
  stretch.index = index_++;
  next_ = stretch.hi;
  return true;
}

void StretchDealer::timed(const SumStretch& stretch, double seconds) {
  const double sample = seconds / work_between(stretch.lo, stretch.hi);
  std::lock_guard<std::mutex> lock(mutex_);
  // The latest stretches weigh most: the cost per unit drifts as the sums grow.
  cost_ = cost_ > 0 ? 0.7 * cost_ + 0.3 * sample : sample;
}

template <typename Item>
UnboundedSums<Item>::UnboundedSums(std::int64_t limit, const Numbers& numbers, unsigned threads,
                                   std::int64_t from)
    : limit_(limit), numbers_(numbers), dealer_(from, limit), next_sum_(from) {
  // Short of memory fewer threads start, as many as fit, and where none does next() works the
  // stretches out itself.
  const unsigned fit = threads_that_fit(std::max(threads, 1u));
  try {
    threads_.reserve(fit);
    for (unsigned k = 0; k < fit; ++k) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

template <typename Item>
UnboundedSums<Item>::~UnboundedSums() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

template <typename Item>
void UnboundedSums<Item>::work() {
  try {
    SumStretch stretch;
    std::vector<Item> items;
    while (!stop_ && dealer_.deal(stretch)) {
      {
        // Memory stays flat: no thread runs far ahead of the stretches taken.
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return stop_ || stretch.index < next_index_ + kAhead; });
      }
      const auto start = std::chrono::steady_clock::now();
      if (!unbounded_items(stretch.lo, stretch.hi, numbers_, items, &stop_)) return;
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      dealer_.timed(stretch, took.count());
      deliver(stretch, std::move(items));
      items = {};
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    ready_.notify_all();
  }
}

template <typename Item>
void UnboundedSums<Item>::deliver(const SumStretch& stretch, std::vector<Item>&& items) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_[stretch.index] = Done{stretch.hi, std::move(items)};
  }
  ready_.notify_all();
}

template <typename Item>
bool UnboundedSums<Item>::next(std::vector<Item>& out, const std::function<bool()>& keep_waiting,
                               std::chrono::milliseconds every) {
  if (next_sum_ > limit_) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (failure_) std::rethrow_exception(failure_);
    const auto found = done_.find(next_index_);
    if (found != done_.end()) {
      out = std::move(found->second.items);
      next_sum_ = found->second.hi;
      done_.erase(found);
      ++next_index_;
      lock.unlock();
      room_.notify_all();
      return true;
    }
    SumStretch stretch;
    if (threads_.empty() && dealer_.deal(stretch)) {
      // No thread of its own: the next stretch dealt is worked out here, in order.
      lock.unlock();
      std::vector<Item> items;
      const auto start = std::chrono::steady_clock::now();
      unbounded_items(stretch.lo, stretch.hi, numbers_, items);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      dealer_.timed(stretch, took.count());
      deliver(stretch, std::move(items));
      if (keep_waiting && !keep_waiting()) return false;
      lock.lock();
      continue;
    }
    const bool arrived =
        ready_.wait_for(lock, every, [&] { return failure_ || done_.count(next_index_) != 0; });
    if (!arrived && keep_waiting) {
      // Asked without the lock: it may deliver stretches itself.
      lock.unlock();
      const bool go_on = keep_waiting();
      lock.lock();
      if (!go_on) return false;
    }
  }
}

template <typename Item>
double UnboundedSums<Item>::progress() const {
  if (next_sum_ > limit_) return 1.0;
  const double share = static_cast<double>(next_sum_) / static_cast<double>(limit_);
  return share * share;
}

template class UnboundedSums<StatementPair>;
template class UnboundedSums<PassingCount>;

std::vector<StatementPair> stable_solutions(std::int64_t limit, const Numbers& numbers,
                                            unsigned threads) {
  std::vector<StatementPair> all;
  std::vector<StatementPair> stretch;
  UnboundedSums<StatementPair> sums(limit, numbers, threads);
  while (sums.next(stretch)) all.insert(all.end(), stretch.begin(), stretch.end());
  return all;
}
