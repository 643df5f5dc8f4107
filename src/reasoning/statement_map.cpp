// The map of every bound under a statement with a bound, from thresholds worked out at the limit.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bounds.h"
#include "numbers.h"
#include "statement_puzzle.h"
#include "statement_thresholds.h"

namespace {

constexpr std::int64_t kThresholdsFrom = StatementThresholds::kThresholdsFrom;

// The runs of the map up to its own limit, at least kThresholdsFrom.
std::vector<ThresholdRun> runs_to(const Statement& statement, std::int64_t limit,
                                  const std::function<void(double share)>& progress) {
  std::vector<ThresholdRun> runs;
  // The pairs that are the solution at a bound, one bound after another, as runs.
  std::vector<ThresholdRun> open_runs;
  const auto at_bound = [&](std::int64_t b, const std::vector<StatementPair>& solutions) {
    std::vector<ThresholdRun> still;
    for (const StatementPair& p : solutions) {
      const auto was = std::find_if(open_runs.begin(), open_runs.end(),
                                    [&](const ThresholdRun& r) { return r.pair == p; });
      ThresholdRun run = was == open_runs.end() ? ThresholdRun{p, b, b, LifeEnd(), false} : *was;
      run.to = b;
      still.push_back(run);
    }
    for (const ThresholdRun& r : open_runs) {
      if (std::none_of(still.begin(), still.end(),
                       [&](const ThresholdRun& s) { return s.pair == r.pair; }))
        runs.push_back(r);
    }
    open_runs = std::move(still);
  };

  // The bounds below kThresholdsFrom, whole.
  {
    StatementPuzzle small(statement, kThresholdsFrom - 1);
    for (std::int64_t b = statement.smallest_bound(); b < kThresholdsFrom; ++b) {
      small.set_limit(b);
      at_bound(b, small.solutions());
    }
  }
  runs.insert(runs.end(), open_runs.begin(), open_runs.end());
  open_runs.clear();

  StatementThresholds walk(statement, limit);
  StatementPuzzle& puzzle = walk.puzzle();
  // The settled sums at the limit with at most one decomposition that passes there.
  const std::int64_t last_settled =
      statement.bound == BoundKind::kSum ? limit - 1 : limit + statement.lowest;
  const std::int64_t step = std::max<std::int64_t>(last_settled / 64, 1);
  for (std::int64_t s = statement.smallest_sum(); s <= last_settled; ++s) {
    if (progress && s % step == 0) {
      progress(0.8 * static_cast<double>(s) / static_cast<double>(last_settled));
    }
    StatementPair one;
    if (!puzzle.condition1(s) || puzzle.passing_decompositions(s, one) >= 2) continue;
    ThresholdRun run;
    if (walk.settle(s, run)) runs.push_back(run);
  }
  // The entering sums, bound by bound.
  std::int64_t q = 0;
  for (std::int64_t b = 2; b <= limit; ++b) {
    if (puzzle.prime(b)) q = b;
    if (b < kThresholdsFrom) continue;
    if (!walk.thresholds_hold(b, q)) {
      throw std::logic_error("no prime close enough below a bound of the map");
    }
    if (statement.bound != BoundKind::kEach) break;
    if (progress && b % step == 0) {
      progress(0.8 + 0.2 * static_cast<double>(b) / static_cast<double>(limit));
    }
    std::vector<StatementPair> found;
    walk.entering_solutions(b, q, found);
    at_bound(b, found);
  }
  // A run among the entering sums still open at the limit: followed bound by bound past it while
  // its sum is entering, and as a settled sum's run once it is settled.
  for (ThresholdRun& run : open_runs) {
    run.open = true;
    const std::int64_t w = run.pair.x + run.pair.y;
    std::int64_t b = limit + 1;
    for (; walk.settled_from(w) > b; ++b) {
      if (puzzle.prime(b)) q = b;
      std::vector<StatementPair> found;
      walk.entering_solutions(b, q, found);
      if (std::find(found.begin(), found.end(), run.pair) == found.end()) break;
    }
    if (walk.settled_from(w) > b) {
      run.last = LifeEnd::at(b - 1);
      continue;
    }
    // Settled at b: its pair passes until its until, if it is the only one that does.
    std::int64_t others = walk.condition1_from(w);
    std::int64_t until = others;
    for (std::int64_t i = statement.lowest, last = walk.last_member(w); i <= last; ++i) {
      const std::int64_t u = walk.condition2_until_exact(i, w - i);
      if (i == run.pair.x) {
        until = u;
      } else {
        others = std::max(others, u);
      }
    }
    run.last = others <= b && until > b ? LifeEnd::before(until) : LifeEnd::at(b - 1);
  }
  runs.insert(runs.end(), open_runs.begin(), open_runs.end());
  return runs;
}

}  // namespace

StatementMap statement_map(const Statement& statement, std::int64_t limit,
                           const std::function<void(double share)>& progress) {
  StatementMap map;
  if (limit < statement.smallest_bound()) return map;
  std::vector<ThresholdRun> runs = runs_to(statement, std::max(limit, kThresholdsFrom), progress);
  std::sort(runs.begin(), runs.end(), [](const ThresholdRun& a, const ThresholdRun& b) {
    const std::int64_t sa = a.pair.x + a.pair.y;
    const std::int64_t sb = b.pair.x + b.pair.y;
    return sa != sb ? sa < sb : a.pair.x != b.pair.x ? a.pair.x < b.pair.x : a.from < b.from;
  });
  // Runs of one pair that meet (across kThresholdsFrom) are one stretch.
  std::vector<ThresholdRun> merged;
  for (const ThresholdRun& r : runs) {
    if (!merged.empty() && merged.back().pair == r.pair && merged.back().to + 1 == r.from) {
      merged.back().to = r.to;
      merged.back().open = r.open;
      merged.back().last = r.last;
    } else {
      merged.push_back(r);
    }
  }
  // Cut at the limit asked for: a stretch that goes on past it is lasting, to its last bound.
  std::vector<std::pair<std::int64_t, int>> changes;
  for (const ThresholdRun& r : merged) {
    if (r.from > limit) continue;
    StatementLife life{r.pair, r.from, std::min(r.to, limit), r.to >= limit, LifeEnd::at(r.to)};
    if (r.open) life.last = r.last;
    map.lives.push_back(life);
    changes.emplace_back(life.from, +1);
    if (life.to < limit) changes.emplace_back(life.to + 1, -1);
  }
  // The stretches of counts, from where each life starts and stops.
  std::sort(changes.begin(), changes.end());
  int solutions = 0;
  std::size_t at = 0;
  for (std::int64_t from = statement.smallest_bound(); from <= limit;) {
    while (at < changes.size() && changes[at].first <= from) solutions += changes[at++].second;
    const std::int64_t to = at < changes.size() ? std::min(changes[at].first - 1, limit) : limit;
    if (!map.stretches.empty() && map.stretches.back().solutions == solutions) {
      map.stretches.back().to = to;
    } else {
      map.stretches.push_back({from, to, solutions});
    }
    from = to + 1;
  }
  return map;
}
