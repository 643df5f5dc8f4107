// What the scan finds in one block of sums: condition 1, then condition 3 where it holds.
#include "scan.h"

#include <atomic>
#include <cstdint>

namespace {

// The findings for the sums lo <= w < hi.
void find_in_block(const Knowledge& k, const FactorWindow& window, std::int64_t lo, std::int64_t hi,
                   const std::atomic<bool>& stop, std::vector<Finding>& out) {
  // Even sums fail condition 1: every one the scan meets splits into two
  // distinct primes (see Knowledge::work_out_condition1).
  for (std::int64_t w = lo | 1; w < hi && !stop.load(std::memory_order_relaxed); w += 2) {
    if (!k.condition1(w)) continue;
    Finding f;
    f.w = static_cast<int>(w);
    f.condition3 = k.condition3(w, f.x, f.y, &window);
    out.push_back(f);
  }
}

}  // namespace

Scan::Scan(int bound, unsigned threads) : blocks_(bound, threads, find_in_block) {}
