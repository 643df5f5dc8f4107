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

std::optional<MapPair> pair_at(const Knowledge& k, std::int64_t w, bool fails3,
                               MapScratch& scratch) {
  MapPair pair;
  if (fails3 || !settle(k, w, pair, scratch, &scratch.memo)) return std::nullopt;
  return pair;
}

}  // namespace

// The scan's blocks at the limit, each settling its own sums.
struct BoundMap::State {
  State(int limit, unsigned threads, Numbers numbers) : blocks(limit, threads, numbers) {}
  SumBlocks<MapPair, MapScratch, pair_at> blocks;
};

BoundMap::BoundMap(int limit, unsigned threads, Numbers numbers)
    : state_(std::make_unique<State>(limit, threads, numbers)) {}

BoundMap::~BoundMap() = default;

bool BoundMap::next(std::vector<MapPair>& out) { return state_->blocks.next(out); }

double BoundMap::progress() const { return state_->blocks.progress(); }

std::vector<MapPair> bound_map(int limit, unsigned threads) {
  std::vector<MapPair> all;
  if (limit < bounds::kSmallestBound) return all;
  BoundMap map(limit, threads);
  std::vector<MapPair> block;
  while (map.next(block)) all.insert(all.end(), block.begin(), block.end());
  return all;
}

std::vector<Stretch> stretches(const std::vector<MapPair>& pairs, int limit) {
  std::vector<Stretch> out;
  if (limit < bounds::kSmallestBound) return out;
  // The count changes only where a pair starts (+1) or stops (-1 the bound after).
  std::vector<std::pair<std::int64_t, int>> changes;
  for (const MapPair& p : pairs) {
    changes.emplace_back(p.from, +1);
    if (p.to < limit) changes.emplace_back(std::int64_t{p.to} + 1, -1);
  }
  std::sort(changes.begin(), changes.end());
  int solutions = 0;
  std::int64_t from = bounds::kSmallestBound;
  std::size_t at = 0;
  while (from <= limit) {
    while (at < changes.size() && changes[at].first <= from) solutions += changes[at++].second;
    const std::int64_t to =
        at < changes.size() ? std::min<std::int64_t>(changes[at].first - 1, limit) : limit;
    if (!out.empty() && out.back().solutions == solutions) {
      out.back().to = static_cast<int>(to);
    } else {
      out.push_back(Stretch{static_cast<int>(from), static_cast<int>(to), solutions});
    }
    from = to + 1;
  }
  return out;
}
