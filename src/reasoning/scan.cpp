// The scan's blocks, the worker threads that run them, and the tables grown ahead of them.
#include "scan.h"

#include <algorithm>
#include <system_error>

#include "knowledge.h"

Workers::Workers(unsigned threads) {
  try {
    for (unsigned k = 0; k < threads; ++k) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads (or none) only make the scan slower.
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

Scan::Scan(int bound, unsigned threads)
    : knowledge_(std::make_unique<Knowledge>(bound)),
      ahead_(2 * std::max(threads, 1u) + 1),
      workers_(threads) {
  // Every sum from p + 2 on fails condition 1 (see Knowledge).
  end_ = std::min<std::int64_t>(bound, knowledge_->last_useful_sum() + 1);
}

Scan::~Scan() {
  stop_ = true;
  // The blocks still running see stop_ and end; the workers then join.
  for (auto& block : blocks_) {
    if (block->done.valid()) block->done.wait();
  }
}

void Scan::grow_tables(std::int64_t to) {
  std::vector<std::future<void>> done;
  for (std::int64_t c = filled_; c < to; ++c) {
    done.push_back(workers_.submit([this, c] { knowledge_->sieve_chunk(c); }));
  }
  for (auto& d : done) d.get();
  knowledge_->set_primes_covered(to);
  done.clear();
  for (std::int64_t c = filled_; c < to; ++c) {
    done.push_back(workers_.submit([this, c] { knowledge_->condition1_chunk(c); }));
  }
  for (auto& d : done) d.get();
  knowledge_->set_condition1_covered(to);
  filled_ = to;
}

void Scan::submit_block() {
  const std::int64_t lo = next_sum_;
  // Small blocks first, so that the first lines come at once; larger ones later.
  const std::int64_t size = std::clamp<std::int64_t>(lo / 8, 1024, std::int64_t{1} << 17);
  const std::int64_t hi = std::min(end_, lo + size);
  next_sum_ = hi;
  // Condition 2 asks about sums a few times larger than the block's own; the
  // tables run ahead by doubling, so that their growth costs little in all.
  // The first growth covers small bounds whole at once.
  const std::int64_t needed =
      std::min(knowledge_->chunks(), std::max(kFirstChunks, (8 * hi) / Knowledge::kChunk + 1));
  if (needed > filled_) grow_tables(std::min(knowledge_->chunks(), std::max(needed, 2 * filled_)));
  auto block = std::make_unique<Block>();
  std::vector<Finding>* findings = &block->findings;
  block->done = workers_.submit([this, lo, hi, findings] { work_out(lo, hi, *findings); });
  blocks_.push_back(std::move(block));
}

void Scan::work_out(std::int64_t lo, std::int64_t hi, std::vector<Finding>& out) const {
  // Condition 3 walks the decompositions (i, w - i) from i = 2 and rarely goes
  // past a few thousand before a second product meets condition 2.
  const FactorWindow window(std::max<std::int64_t>(0, lo - kWindowReach), hi);
  // Even sums fail condition 1 (see Knowledge::condition2_of_decomposition).
  for (std::int64_t w = lo | 1; w < hi && !stop_.load(std::memory_order_relaxed); w += 2) {
    if (!knowledge_->condition1(w)) continue;
    Finding f;
    f.w = static_cast<int>(w);
    f.condition3 = knowledge_->condition3(w, f.x, f.y, &window);
    out.push_back(f);
  }
}

bool Scan::next(std::vector<Finding>& out) {
  while (blocks_.size() < ahead_ && next_sum_ < end_) submit_block();
  if (blocks_.empty()) return false;
  Block& oldest = *blocks_.front();
  oldest.done.get();
  out.swap(oldest.findings);
  blocks_.pop_front();
  return true;
}
