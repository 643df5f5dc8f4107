// The sums below a bound cut into blocks that worker threads work out side by side, handed back in
// order: the engine under the scan and the map of every bound.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "knowledge.h"
#include "workers.h"

// How the sums are cut and the tables grown, whatever the blocks produce.
// Every sum from p + L on fails condition 1 (see Knowledge), but for the few
// entering ones with a bound on each number (Knowledge::entering_sums(), which
// the reader takes after the blocks), so the blocks stop there.
class BlockPlan {
 public:
  // primes_first sieves the primality of every number the tables hold before the first block,
  // ahead of condition 1, which still grows with the blocks. kind: what the bound bounds, the
  // sum or each number.
  explicit BlockPlan(int bound, Numbers numbers = Numbers(), bool primes_first = false,
                     BoundKind kind = BoundKind::kSum);

  // The sums lo <= w < hi of the next block, with the tables grown ahead of
  // them through side_by_side; false when no sum is left.
  bool next_block(std::int64_t& lo, std::int64_t& hi, const SideBySide& side_by_side);
  // The share of the whole run's work done once the sums below `handed` are
  // handed back, with the tables as filled now: from 0 to 1, never falling
  // as both grow, and 1 once every sum is handed back.
  double done(std::int64_t handed) const;

  const Knowledge& knowledge() const { return *knowledge_; }

 private:
  // The tables start with this many chunks (or all there are): 1 MiB in all.
  static constexpr std::int64_t kFirstChunks = 4;

  std::unique_ptr<Knowledge> knowledge_;
  std::int64_t end_;       // no sum from here on meets condition 1
  std::int64_t next_sum_;  // the first sum of the next block
  bool primes_first_;
  double whole_work_;  // the cost model's work for the whole run
};

// The items of every block in ascending order of the sums, each worked out by
// ItemAt(k, w, fails3, scratch) for one odd sum w of the block that meets
// condition 1 (even sums fail it: rules::even_sum_fails); fails3 true tells
// that w is known to fail condition 3 (Knowledge::fail3_lanes), false that it
// may meet it. Each block makes one Scratch (a Knowledge::Scratch, or one
// with more lists beside) for all its sums. Worker threads run a few blocks
// ahead of the reader; destroying it stops each of them at the sum it is at.
template <typename Item, typename Scratch,
          std::optional<Item> (*ItemAt)(const Knowledge& k, std::int64_t w, bool fails3,
                                        Scratch& scratch)>
class SumBlocks {
  static_assert(std::is_base_of_v<Knowledge::Scratch, Scratch>,
                "the blocks ask condition 1 with the items' scratch");

 public:
  // threads: how many worker threads; 0 works inside next(), one block at a time. primes_first
  // and kind: see BlockPlan.
  SumBlocks(int bound, unsigned threads, Numbers numbers = Numbers(), bool primes_first = false,
            BoundKind kind = BoundKind::kSum)
      : plan_(bound, numbers, primes_first, kind),
        ahead_(threads > 0 ? std::size_t{threads} + 1 : 1),
        workers_(threads) {}

  ~SumBlocks() {
    stop_ = true;
    // The blocks still running see stop_ and end; the workers then join.
    for (auto& block : blocks_) {
      if (block->done.valid()) block->done.wait();
    }
  }

  SumBlocks(const SumBlocks&) = delete;
  SumBlocks& operator=(const SumBlocks&) = delete;

  // Replaces out with the items of the next block; false when none is left.
  bool next(std::vector<Item>& out) {
    while (blocks_.size() < ahead_ && submit_block()) {
    }
    if (blocks_.empty()) return false;
    Block& oldest = *blocks_.front();
    oldest.done.get();
    out.swap(oldest.items);
    handed_.store(oldest.hi, std::memory_order_relaxed);
    // The room of the reader's last block goes to the next block: fresh room for every block cost
    // the console's scan three times the page faults at SM = 2147483647.
    spare_ = std::move(oldest.items);
    blocks_.pop_front();
    return true;
  }

  // The share of the whole run's work done so far, from 0 to 1 (BlockPlan::done).
  double progress() const { return plan_.done(handed_.load(std::memory_order_relaxed)); }

  // The knowledge the blocks ask, for the sums past them (the entering ones).
  const Knowledge& knowledge() const { return plan_.knowledge(); }

 private:
  struct Block {
    std::future<void> done;
    std::vector<Item> items;
    std::int64_t hi = 0;
  };

  // Sends the next block to the workers; false when no sum is left.
  bool submit_block() {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    if (!plan_.next_block(lo, hi, workers_.side_by_side())) return false;
    auto block = std::make_unique<Block>();
    block->hi = hi;
    block->items = std::move(spare_);
    spare_.clear();
    std::vector<Item>* items = &block->items;
    block->done = workers_.submit([this, lo, hi, items] { work_out(lo, hi, *items); });
    blocks_.push_back(std::move(block));
    return true;
  }

  // The items of the odd sums lo <= w < hi that meet condition 1, until stop_
  // is set; 64 sums at a time, as the tables hold them.
  void work_out(std::int64_t lo, std::int64_t hi, std::vector<Item>& items) const {
    const Knowledge& k = plan_.knowledge();
    Scratch scratch;
    // The sums that meet condition 1 first, so that the items take no more
    // room than they need: the workers run ahead of a slower reader, and the
    // blocks waiting for it are full.
    std::vector<std::uint64_t> meets1;
    std::size_t count = 0;
    for (std::int64_t w0 = lo | 1; w0 < hi; w0 += 128) {
      const auto lanes = static_cast<int>(std::min<std::int64_t>(64, (hi - w0 + 1) / 2));
      meets1.push_back(k.condition1_lanes(w0, lanes, scratch));
      count += static_cast<std::size_t>(__builtin_popcountll(meets1.back()));
    }
    items.clear();
    items.reserve(count);
    for (std::size_t word = 0; word < meets1.size(); ++word) {
      const std::int64_t w0 = (lo | 1) + 128 * static_cast<std::int64_t>(word);
      const std::uint64_t fail3 = k.fail3_lanes(w0, meets1[word]);
      for (std::uint64_t left = meets1[word]; left != 0; left &= left - 1) {
        // Checked before every sum: one sum of the map can take milliseconds.
        if (stop_.load(std::memory_order_relaxed)) return;
        const int b = __builtin_ctzll(left);
        const bool fails3 = (fail3 >> b) & 1;
        if (std::optional<Item> item = ItemAt(k, w0 + 2 * b, fails3, scratch)) {
          items.push_back(*item);
        }
      }
    }
  }

  BlockPlan plan_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> handed_{0};        // the sums below this are handed back
  std::deque<std::unique_ptr<Block>> blocks_;  // submitted, oldest first
  std::vector<Item> spare_;                    // room for the next block's items
  std::size_t ahead_;  // blocks in flight: one for each worker, one for the reader
  Workers workers_;    // last: its threads end before anything they use goes
};
