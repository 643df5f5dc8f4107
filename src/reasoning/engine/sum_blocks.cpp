// How the sums below a bound are cut into blocks, with the tables grown ahead of them, and how much
// of the run's work is done.
#include "sum_blocks.h"

#include <algorithm>
#include <cmath>

namespace {

// The cost model of progress, in instructions as callgrind counts them, fitted
// to the scan at the bounds 10^6 and 10^7 (within 1 % at both) when each block
// still sieved a window of least factors for its sums:
//  - the tables (primality, then condition 1 of every odd number) for the
//    numbers below x: 32 x^1.13, 1.2 * 10^9 at the bound 10^7, where they
//    reach 5 * 10^6;
//  - the blocks (condition 1, and condition 3 for each sum that meets it) for
//    the sums below x: 306 x^1.095, 6.6 * 10^9 at 10^7.
// Counted on the code as it stands, at 10^6, 10^7 and 10^8, the tables take
// about 0.8 of the model at 10^7 and 0.66 at 10^8, and the blocks far less:
// the scan's a twenty-fifth to a thirtieth, the map's a fifth to a seventh,
// about four fifths of which settle the few sums that at most one
// decomposition passes (settle, knowledge_puzzle.h), all within the first blocks. So
// the tables are about 78 % of a scan's reasoning at 10^7 and 10^8, not the
// 15 % the model gives, and both runs report less progress early on than they
// have made. The map's cost, bunched in its first blocks, follows no power of
// the sums handed back, so the constants were left as fitted.
// The tables run ahead of the blocks by doubling, and cover every sum once
// the blocks reach an eighth of them.

// The work of the tables for the numbers below covered.
double table_work(std::int64_t covered) {
  return 32.0 * std::pow(static_cast<double>(covered), 1.13);
}

// The work of the blocks for the sums below sum.
double block_work(std::int64_t sum) {
  return 306.0 *
         std::pow(static_cast<double>(std::max<std::int64_t>(sum - bounds::kSmallestSum, 0)),
                  1.095);
}

}  // namespace

BlockPlan::BlockPlan(int bound, Numbers numbers, bool primes_first, BoundKind kind)
    : knowledge_(std::make_unique<Knowledge>(bound, numbers, kind)),
      end_(std::min(knowledge_->largest_sum(), knowledge_->last_useful_sum()) + 1),
      next_sum_(knowledge_->smallest_sum()),
      primes_first_(primes_first),
      whole_work_(table_work(knowledge_->table_end()) + block_work(end_)) {}

bool BlockPlan::next_block(std::int64_t& lo, std::int64_t& hi, const SideBySide& side_by_side) {
  if (next_sum_ >= end_) return false;
  lo = next_sum_;
  // Small blocks first, so that the first lines come at once; larger ones later, up to 2^16
  // sums: the blocks waiting for the reader are full, so their size is memory held.
  const std::int64_t size = std::clamp<std::int64_t>(lo / 8, 1024, std::int64_t{1} << 16);
  hi = std::min(end_, lo + size);
  next_sum_ = hi;
  // Condition 2 asks about sums a few times larger than the block's own; the
  // tables run ahead by doubling, so that their growth costs little in all.
  // The first growth covers small bounds whole at once.
  const std::int64_t needed =
      std::min(knowledge_->chunks(), std::max(kFirstChunks, (8 * hi) / Knowledge::kChunk + 1));
  if (primes_first_) knowledge_->fill_primes(knowledge_->chunks(), side_by_side);
  const std::int64_t filled = knowledge_->filled_chunks();
  if (needed > filled) knowledge_->fill_tables(std::max(needed, 2 * filled), side_by_side);
  return true;
}

double BlockPlan::done(std::int64_t handed) const {
  if (end_ <= bounds::kSmallestSum || handed >= end_) return 1.0;
  const std::int64_t covered =
      std::min(knowledge_->filled_chunks() * Knowledge::kChunk, knowledge_->table_end());
  return std::min(1.0, (table_work(covered) + block_work(handed)) / whole_work_);
}
