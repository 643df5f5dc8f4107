// The map of every bound, from the thresholds of each sum worked out with the tables of the limit
// (thresholds.h, through the console's own engine), and the stretches of bounds with the same
// count of solutions.
#include "bound_map.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "sum_blocks.h"
#include "thresholds.h"

namespace {

// The pair settled for the odd sum w, which meets condition 1 at the limit, when it is a solution
// at some bound; one known to fail condition 3 at the limit is a solution at no bound (see
// settle).
// A block's lists, and what its sums have learnt of R.
struct MapScratch : Knowledge::Scratch {
  RMemo memo;
};

std::optional<StatementLife> pair_at(const Knowledge& k, std::int64_t w, bool fails3,
                                     MapScratch& scratch) {
  StatementLife pair;
  if (fails3 || !settle(k, w, pair, scratch, &scratch.memo)) return std::nullopt;
  return pair;
}

}  // namespace

// The scan's blocks at the limit, each settling its own sums.
struct BoundMap::State {
  // The walks of the first blocks already ask for the primality of members up to the tables' end
  // (the sums of other factor pairs of their products), which would otherwise be tested one by
  // one past the tables grown so far: sieved at once, the map takes 0.83 times the time under
  // equal numbers at 2 * 10^8, 0.97 times for the console's at 2 * 10^9.
  State(int limit, unsigned threads, Numbers numbers, BoundKind kind)
      : blocks(limit, threads, numbers, /*primes_first=*/true, kind) {}
  SumBlocks<StatementLife, MapScratch, pair_at> blocks;
};

BoundMap::BoundMap(int limit, unsigned threads, Numbers numbers, BoundKind kind)
    : state_(std::make_unique<State>(limit, threads, numbers, kind)) {}

BoundMap::~BoundMap() = default;

bool BoundMap::next(std::vector<StatementLife>& out) { return state_->blocks.next(out); }

double BoundMap::progress() const { return state_->blocks.progress(); }

const Knowledge& BoundMap::knowledge() const { return state_->blocks.knowledge(); }

std::vector<StatementLife> bound_map(int limit, unsigned threads) {
  std::vector<StatementLife> all;
  if (limit < bounds::kSmallestBound) return all;
  BoundMap map(limit, threads);
  std::vector<StatementLife> block;
  while (map.next(block)) all.insert(all.end(), block.begin(), block.end());
  return all;
}
