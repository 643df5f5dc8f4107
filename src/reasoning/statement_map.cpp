// Every statement with a bound, at one bound and over every bound: the map from thresholds worked
// out at the limit, and the solutions, each through the console's engine.
#include "statement_map.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bound_map.h"
#include "bounds.h"
#include "knowledge.h"
#include "knowledge_puzzle.h"
#include "least_factors.h"
#include "numbers.h"
#include "statement_scan.h"
#include "threads.h"
#include "thresholds.h"
#include "workers.h"

namespace {

using EachThresholds = Thresholds<EachKnowledgePuzzle>;
constexpr std::int64_t kThresholdsFrom = EachThresholds::kThresholdsFrom;

// The pairs that are the solution at single bounds, as (bound, pair), into runs of consecutive
// bounds.
void add_runs(std::vector<std::pair<std::int64_t, StatementPair>> points,
              std::vector<ThresholdRun>& runs) {
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
    return a.second.x != b.second.x   ? a.second.x < b.second.x
           : a.second.y != b.second.y ? a.second.y < b.second.y
                                      : a.first < b.first;
  });
  for (std::size_t k = 0; k < points.size(); ++k) {
    const auto& [bound, pair] = points[k];
    if (k > 0 && points[k - 1].second == pair && points[k - 1].first + 1 == bound) {
      runs.back().to = bound;
    } else {
      runs.push_back(ThresholdRun{pair, bound, bound, LifeEnd(), false});
    }
  }
}

// The lives of the map up to limit with a bound on the sum: the console's map, of the statement's
// numbers, whose lives (one a pair) come final block after block, in the map's order.
std::vector<StatementLife> sum_lives(const Statement& statement, std::int64_t limit,
                                     const std::function<void(double share)>& progress,
                                     unsigned threads, const LivesHeard& heard) {
  std::vector<StatementLife> lives;
  BoundMap map(static_cast<int>(limit), threads, statement.numbers());
  std::vector<StatementLife> block;
  while (map.next(block)) {
    if (heard && !block.empty()) heard(block);
    lives.insert(lives.end(), block.begin(), block.end());
    if (progress) progress(map.progress());
  }
  return lives;
}

// A run of an entering sum still open at the walk's limit: followed bound by bound past it while
// its sum is entering, and as a settled sum's run once it is settled. Other runs are left alone.
void follow_past_the_limit(EachThresholds& walk, ThresholdRun& run) {
  const std::int64_t limit = walk.limit();
  const std::int64_t w = run.pair.x + run.pair.y;
  // Only the runs of entering sums (settled ones know their end) still open at the limit.
  if (run.open || run.to != limit || walk.settled_from(w) <= limit) return;
  EachKnowledgePuzzle& puzzle = walk.puzzle();
  run.open = true;
  std::int64_t q = limit;
  while (!puzzle.prime(q)) --q;
  std::int64_t b = limit + 1;
  for (; walk.settled_from(w) > b; ++b) {
    if (puzzle.prime(b)) q = b;
    StatementPair one;
    if (!walk.entering_solution(w, b, q, one) || !(one == run.pair)) break;
  }
  if (walk.settled_from(w) > b) {
    run.last = LifeEnd::at(b - 1);
    return;
  }
  // Settled at b: its pair passes until its until, if it is the only one that does.
  std::int64_t others = walk.condition1_from(w);
  std::int64_t until = others;
  for (std::int64_t i = walk.statement().lowest, last = walk.last_member(w); i <= last; ++i) {
    const std::int64_t u = walk.condition2_until_exact(i, w - i);
    if (i == run.pair.x) {
      until = u;
    } else {
      others = std::max(others, u);
    }
  }
  run.last = others <= b && until > b ? LifeEnd::before(until) : LifeEnd::at(b - 1);
}

// Sums or bounds from..to in jobs of about this many, so that the threads share them evenly.
constexpr std::int64_t kJob = std::int64_t{1} << 16;

// A life of the console's map as a run.
ThresholdRun run_of(const StatementLife& life) {
  return ThresholdRun{life.pair, life.from, life.to, life.last, life.lasting};
}

// The share of the map's work in its blocks of settled sums, the rest in its bounds' entering sums.
constexpr double kBlocksShare = 0.8;

// The runs of the map with a bound on each number up to its own limit, at least kThresholdsFrom,
// worked out on `threads` threads beside the calling one.
std::vector<ThresholdRun> runs_to(const Statement& statement, std::int64_t limit,
                                  const std::function<void(double share)>& progress,
                                  unsigned threads) {
  std::vector<ThresholdRun> runs;
  std::vector<std::pair<std::int64_t, StatementPair>> points;

  // The bounds below those the thresholds hold from, whole.
  for (std::int64_t b = statement.smallest_bound(); b < kThresholdsFrom; ++b) {
    for (const StatementPair& p : statement_solutions(statement, b, 0)) points.emplace_back(b, p);
  }

  // The sums below p + L, settled at the limit, as the console's map settles its own; its
  // knowledge at the limit answers the rest.
  BoundMap map(static_cast<int>(limit), threads, statement.numbers(), BoundKind::kEach);
  const Knowledge& k = map.knowledge();

  // The entering sums, bound by bound, in jobs kept apart so that no job waits on another; each
  // asks the knowledge with lists of its own, side by side with the blocks of the settled sums
  // (reading the knowledge is safe while they grow its tables).
  struct Job {
    std::int64_t from = 0;
    std::int64_t to = 0;  // included
    std::vector<std::pair<std::int64_t, StatementPair>> points;
  };
  std::vector<Job> jobs;
  for (std::int64_t b = kThresholdsFrom; b <= limit; b += kJob) {
    jobs.push_back(Job{b, std::min(b + kJob - 1, limit), {}});
  }
  const auto work = [&k](Job& job) {
    Knowledge::Scratch scratch;
    EachKnowledgePuzzle puzzle(k, scratch);
    EachThresholds walk(puzzle);
    // The primes of the job's bounds and of a prime gap below them (under 400 below 2^32).
    const std::int64_t lo = std::max<std::int64_t>(job.from - 1024, 0);
    const LeastFactors window(lo, job.to + 1, square_root(job.to), LeastFactors::kOdd);
    const auto prime = [&window](std::int64_t n) {
      if (n % 2 == 0 || n < 3) return n == 2;
      const std::int64_t least = window.least(n);  // n itself for the primes that sieve
      return least == 0 || least == n;
    };
    std::int64_t q = job.from;
    while (q >= lo && !prime(q)) --q;
    if (q < lo) q = 0;
    for (std::int64_t b = job.from; b <= job.to; ++b) {
      if (prime(b)) q = b;
      if (!walk.thresholds_hold(b, q)) {
        throw std::logic_error("no prime close enough below a bound of the map");
      }
      std::vector<StatementPair> found;
      walk.entering_solutions(b, q, found);
      for (const StatementPair& p : found) job.points.emplace_back(b, p);
    }
  };
  {
    // Last, so that its threads end before the jobs and the knowledge go.
    Workers workers(threads_that_fit(threads));
    std::vector<std::future<void>> done;
    for (Job& job : jobs) done.push_back(workers.submit([&work, &job] { work(job); }));

    std::vector<StatementLife> block;
    while (map.next(block)) {
      for (const StatementLife& life : block) runs.push_back(run_of(life));
      if (progress) progress(kBlocksShare * map.progress());
    }
    // The few sums past those that meet condition 1 at the limit and are settled there (2p and
    // 2q at most); the others are entering.
    Knowledge::Scratch scratch;
    for (const std::int64_t s : k.entering_sums()) {
      StatementLife life;
      if (s <= limit + statement.lowest && settle(k, s, life, scratch)) {
        runs.push_back(run_of(life));
      }
    }
    for (std::size_t j = 0; j < done.size(); ++j) {
      done[j].get();
      if (progress) {
        progress(kBlocksShare + (1 - kBlocksShare) * static_cast<double>(j + 1) /
                                    static_cast<double>(done.size()));
      }
    }
  }
  for (Job& job : jobs) points.insert(points.end(), job.points.begin(), job.points.end());
  add_runs(std::move(points), runs);

  Knowledge::Scratch scratch;
  EachKnowledgePuzzle puzzle(k, scratch);
  EachThresholds walk(puzzle);
  for (ThresholdRun& run : runs) follow_past_the_limit(walk, run);
  return runs;
}

// The runs as the map's lives up to limit: ordered by the pair's sum, then by the pair and its
// first bound; runs of one pair that meet (across kThresholdsFrom) one stretch; a stretch that goes
// on past the limit lasting, to its last bound.
std::vector<StatementLife> lives_of(std::vector<ThresholdRun> runs, std::int64_t limit) {
  std::sort(runs.begin(), runs.end(), [](const ThresholdRun& a, const ThresholdRun& b) {
    const std::int64_t sa = a.pair.x + a.pair.y;
    const std::int64_t sb = b.pair.x + b.pair.y;
    return sa != sb ? sa < sb : a.pair.x != b.pair.x ? a.pair.x < b.pair.x : a.from < b.from;
  });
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
  std::vector<StatementLife> lives;
  for (const ThresholdRun& r : merged) {
    if (r.from > limit) continue;
    StatementLife life{r.pair, r.from, std::min(r.to, limit), r.to >= limit, LifeEnd::at(r.to)};
    if (r.open) life.last = r.last;
    lives.push_back(life);
  }
  return lives;
}

}  // namespace

std::vector<StatementLife> statement_pair_lives(const Statement& statement, std::int64_t limit,
                                                const StatementPair& pair) {
  const std::int64_t w = pair.x + pair.y;
  if (limit < statement.smallest_bound() || !statement.allows(pair.x, pair.y, bounds::kNever)) {
    return {};
  }
  std::vector<ThresholdRun> runs;
  if (statement.bound == BoundKind::kSum) {
    // One run a pair, settled at the limit.
    const Knowledge k(static_cast<int>(limit), statement.numbers());
    Knowledge::Scratch scratch;
    StatementLife life;
    if (settle(k, w, life, scratch) && life.pair == pair) {
      runs.push_back(ThresholdRun{pair, life.from, life.to, life.last, life.lasting});
    }
    return lives_of(std::move(runs), limit);
  }
  // With a bound on each number, as the map finds them, for the one sum: the bounds below the
  // thresholds one by one, the bounds at which w is entering one by one, and its settled run.
  const std::int64_t top = std::max(limit, kThresholdsFrom);
  std::vector<std::pair<std::int64_t, StatementPair>> points;
  // Whether the pair is the solution with its sum w at the bound the knowledge has.
  const auto solution_at = [&](const Knowledge& k, Knowledge::Scratch& scratch) {
    int x = 0;
    int y = 0;
    return w <= k.largest_sum() && k.condition1(w, scratch) &&
           k.passing_decompositions(w, x, y, scratch) == 1 &&
           StatementPair{std::min(x, y), std::max(x, y)} == pair;
  };
  for (std::int64_t b = std::max(statement.smallest_bound(), pair.y); b < kThresholdsFrom; ++b) {
    const Knowledge small(static_cast<int>(b), statement.numbers(), BoundKind::kEach);
    Knowledge::Scratch scratch;
    if (solution_at(small, scratch)) points.emplace_back(b, pair);
  }
  // Without tables: it factorises the few numbers it meets.
  const Knowledge k(static_cast<int>(top), statement.numbers(), BoundKind::kEach);
  Knowledge::Scratch scratch;
  EachKnowledgePuzzle puzzle(k, scratch);
  EachThresholds walk(puzzle);
  const std::int64_t entering_end = std::min(walk.settled_from(w) - 1, top);
  std::int64_t b = std::max(kThresholdsFrom, pair.y);
  std::int64_t q = b;
  while (!puzzle.prime(q)) --q;
  for (; b <= entering_end; ++b) {
    if (puzzle.prime(b)) q = b;
    // Past q + b, and past 2q, w is never again a candidate (entering_candidate): q only grows.
    if (w <= q + b && 2 * q > w) break;
    StatementPair one;
    if (walk.entering_solution(w, b, q, one) && one == pair) points.emplace_back(b, pair);
  }
  add_runs(std::move(points), runs);
  StatementLife settled;
  if (walk.settled_from(w) <= top && settle(k, w, settled, scratch) && settled.pair == pair) {
    runs.push_back(run_of(settled));
  }
  for (ThresholdRun& run : runs) follow_past_the_limit(walk, run);
  return lives_of(std::move(runs), limit);
}

std::vector<StatementPair> statement_solutions(const Statement& statement, std::int64_t bound,
                                               unsigned threads) {
  std::vector<StatementPair> found;
  StatementScan scan(statement, bound, threads, true);
  std::vector<Finding> block;
  while (scan.next(block)) {
    for (const Finding& f : block) {
      if (f.condition3) found.push_back(f.pair);
    }
  }
  return found;
}

StatementMap statement_map(const Statement& statement, std::int64_t limit,
                           const std::function<void(double share)>& progress, unsigned threads,
                           const LivesHeard& heard) {
  StatementMap map;
  if (limit < statement.smallest_bound()) return map;
  if (statement.bound == BoundKind::kSum) {
    map.lives = sum_lives(statement, limit, progress, threads, heard);
  } else {
    map.lives =
        lives_of(runs_to(statement, std::max(limit, kThresholdsFrom), progress, threads), limit);
    if (heard && !map.lives.empty()) heard(map.lives);
  }
  map.stretches = stretches_of(map.lives, statement.smallest_bound(), limit);
  return map;
}
