// Test reference: the map of a statement with a bound worked out one bound after another, each
// bound's solutions found afresh; quadratic in the limit, and plainly right.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "statement_map.h"
#include "statement_puzzle.h"

inline StatementMap plain_statement_map(const Statement& statement, std::int64_t limit) {
  StatementMap map;
  const std::int64_t first = statement.smallest_bound();
  if (limit < first) return map;
  StatementPuzzle puzzle(statement, limit);
  // The pairs that are the solution at the bound before, with the first bound of their stretch.
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> open;
  std::vector<StatementLife>& lives = map.lives;
  // Condition 1 over the bounds: a sum meets it at a bound when it has two decompositions there
  // and each has another allowed pair, that is when the bound has reached the other-pair bound of
  // every decomposition it allows. A bound only adds decompositions, so ready[s], the largest
  // other-pair bound of the decompositions allowed so far, only grows; once past the limit, the
  // sum meets condition 1 at no bound of the map and its later decompositions need no look.
  const Statement& st = statement;
  std::vector<std::int64_t> ready(static_cast<std::size_t>(st.largest_sum(limit) + 1), 0);
  const auto enter = [&](std::int64_t x, std::int64_t y) {
    std::int64_t& r = ready[static_cast<std::size_t>(x + y)];
    if (r <= limit) r = std::max(r, puzzle.other_pair_bound(x, y));
  };
  for (std::int64_t bound = first; bound <= limit; ++bound) {
    puzzle.set_limit(bound);
    // The decompositions the bound allows and the one before did not: with a bound on the sum,
    // every one of the sum bound - 1; with a bound on each number, every one whose larger member
    // is the bound.
    if (st.bound == BoundKind::kSum) {
      const std::int64_t s = bound - 1;
      for (std::int64_t x = puzzle.first_member(s), last = puzzle.last_member(s); x <= last; ++x) {
        enter(x, s - x);
      }
    } else {
      for (std::int64_t x = st.lowest, last = st.equal ? bound : bound - 1; x <= last; ++x) {
        enter(x, bound);
      }
    }
    for (std::int64_t s = 0, last = st.largest_sum(bound); s <= last; ++s) {
      puzzle.settle_condition1(
          s, puzzle.condition01(s) && ready[static_cast<std::size_t>(s)] <= bound);
    }
    const std::vector<StatementPair> now = puzzle.solutions();
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> still;
    for (const StatementPair& p : now) {
      const auto key = std::make_pair(p.x, p.y);
      const auto was = open.find(key);
      still[key] = was == open.end() ? bound : was->second;
    }
    for (const auto& [key, from] : open) {
      if (still.count(key) == 0)
        lives.push_back({{key.first, key.second}, from, bound - 1, false, LifeEnd::at(bound - 1)});
    }
    open = std::move(still);
    const int count = static_cast<int>(now.size());
    if (!map.stretches.empty() && map.stretches.back().solutions == count) {
      map.stretches.back().to = bound;
    } else {
      map.stretches.push_back({bound, bound, count});
    }
  }
  for (const auto& [key, from] : open)
    lives.push_back({{key.first, key.second}, from, limit, true, LifeEnd::at(limit)});
  std::sort(lives.begin(), lives.end(), [](const StatementLife& a, const StatementLife& b) {
    const std::int64_t sa = a.pair.x + a.pair.y;
    const std::int64_t sb = b.pair.x + b.pair.y;
    return sa != sb ? sa < sb : a.pair.x != b.pair.x ? a.pair.x < b.pair.x : a.from < b.from;
  });
  return map;
}
