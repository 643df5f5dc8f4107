// How the sums below a bound are cut into blocks, with the tables grown ahead of them.
#include "sum_blocks.h"

#include <algorithm>

BlockPlan::BlockPlan(int bound)
    : knowledge_(std::make_unique<Knowledge>(bound)),
      end_(std::min<std::int64_t>(bound, knowledge_->last_useful_sum() + 1)) {}

bool BlockPlan::next_block(std::int64_t& lo, std::int64_t& hi, const SideBySide& side_by_side) {
  if (next_sum_ >= end_) return false;
  lo = next_sum_;
  // Small blocks first, so that the first lines come at once; larger ones later.
  const std::int64_t size = std::clamp<std::int64_t>(lo / 8, 1024, std::int64_t{1} << 17);
  hi = std::min(end_, lo + size);
  next_sum_ = hi;
  // Condition 2 asks about sums a few times larger than the block's own; the
  // tables run ahead by doubling, so that their growth costs little in all.
  // The first growth covers small bounds whole at once.
  const std::int64_t needed =
      std::min(knowledge_->chunks(), std::max(kFirstChunks, (8 * hi) / Knowledge::kChunk + 1));
  const std::int64_t filled = knowledge_->filled_chunks();
  if (needed > filled) knowledge_->fill_tables(std::max(needed, 2 * filled), side_by_side);
  return true;
}

double BlockPlan::share(std::int64_t sum) const {
  if (end_ <= 5) return 1.0;
  return static_cast<double>(std::max<std::int64_t>(sum - 5, 0)) / static_cast<double>(end_ - 5);
}
