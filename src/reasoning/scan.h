// The scan over every sum below the bound, in blocks worked on side by side and handed back in
// order.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "finding.h"
#include "workers.h"

class Knowledge;

// Every sum 5 <= w < bound that meets condition 1, with its answer to
// condition 3, block after block in ascending order. Worker threads run a few
// blocks ahead of the reader; the tables of the knowledge grow ahead of the
// blocks. Destroying the scan stops the work at once.
class Scan {
 public:
  // threads: how many worker threads; 0 works inside next().
  explicit Scan(int bound, unsigned threads = std::thread::hardware_concurrency());
  ~Scan();
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  // Replaces out with the findings of the next block; false when none is left.
  bool next(std::vector<Finding>& out);

 private:
  struct Block {
    std::future<void> done;
    std::vector<Finding> findings;
  };

  // Sends the next block of sums to the workers, first growing the tables it needs.
  void submit_block();
  // Works out the findings for the sums lo <= w < hi.
  void work_out(std::int64_t lo, std::int64_t hi, std::vector<Finding>& out) const;

  // How far below a block its window of factors reaches.
  static constexpr std::int64_t kWindowReach = std::int64_t{1} << 14;
  // The tables start with this many chunks (or all there are): 1 MiB in all.
  static constexpr std::int64_t kFirstChunks = 4;

  std::unique_ptr<Knowledge> knowledge_;
  std::int64_t end_;           // no sum from here on meets condition 1
  std::int64_t next_sum_ = 5;  // the first sum of the next block
  std::atomic<bool> stop_{false};
  std::deque<std::unique_ptr<Block>> blocks_;  // submitted, oldest first
  std::size_t ahead_;                          // how many blocks may be in flight
  Workers workers_;  // last: its threads end before anything they use goes
};
