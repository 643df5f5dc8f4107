// The scan's blocks, handed to the worker threads, and the tables grown ahead of them.
#include "scan.h"

#include <algorithm>

#include "knowledge.h"

Scan::Scan(int bound, unsigned threads)
    : knowledge_(std::make_unique<Knowledge>(bound)),
      ahead_(2 * std::max(threads, 1u) + 1),
      workers_(threads) {
  // Every sum from p + 2 on fails condition 1 (see Knowledge::last_useful_sum).
  end_ = std::min<std::int64_t>(bound, knowledge_->last_useful_sum() + 1);
}

Scan::~Scan() {
  stop_ = true;
  // The blocks still running see stop_ and end; the workers then join.
  for (auto& block : blocks_) {
    if (block->done.valid()) block->done.wait();
  }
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
  const std::int64_t filled = knowledge_->filled_chunks();
  if (needed > filled)
    knowledge_->fill_tables(std::max(needed, 2 * filled), workers_.side_by_side());
  auto block = std::make_unique<Block>();
  std::vector<Finding>* findings = &block->findings;
  block->done = workers_.submit([this, lo, hi, findings] { work_out(lo, hi, *findings); });
  blocks_.push_back(std::move(block));
}

void Scan::work_out(std::int64_t lo, std::int64_t hi, std::vector<Finding>& out) const {
  // Condition 3 walks the decompositions (i, w - i) from i = 2 and rarely goes
  // past a few thousand before a second product meets condition 2.
  const FactorWindow window(std::max<std::int64_t>(0, lo - kWindowReach), hi);
  // Even sums fail condition 1 (see Knowledge::condition1).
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
