// The stretches of counts of solutions, from the lives of a map.
#include "lives.h"

#include <algorithm>
#include <utility>

std::vector<StatementStretch> stretches_of(const std::vector<StatementLife>& lives,
                                           std::int64_t smallest, std::int64_t limit) {
  std::vector<StatementStretch> out;
  // +1 where a life starts, -1 the bound after it stops.
  std::vector<std::pair<std::int64_t, int>> changes;
  for (const StatementLife& life : lives) {
    changes.emplace_back(life.from, +1);
    if (life.to < limit) changes.emplace_back(life.to + 1, -1);
  }
  std::sort(changes.begin(), changes.end());
  int solutions = 0;
  std::size_t at = 0;
  for (std::int64_t from = smallest; from <= limit;) {
    while (at < changes.size() && changes[at].first <= from) solutions += changes[at++].second;
    const std::int64_t to = at < changes.size() ? std::min(changes[at].first - 1, limit) : limit;
    if (!out.empty() && out.back().solutions == solutions) {
      out.back().to = to;
    } else {
      out.push_back({from, to, solutions});
    }
    from = to + 1;
  }
  return out;
}
