// The map of every bound, from three thresholds per sum worked out with the tables of the limit.
#include "bound_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "knowledge.h"
#include "numbers.h"
#include "sum_blocks.h"

// Why one interval per sum. Write C1_B(s) for condition 1 of the sum s at the
// bound B. A decomposition (i, j) is forced at B when i * j has no other
// factor pair with a sum below B, that is when B <= m(i, j), the smallest sum
// of another factor pair (infinite when there is none, or when i and j are
// both prime). So C1_B(s) holds exactly from the bound
//   first1(s) = 1 + max(s, largest m(i, j) over the decompositions of s)
// on, and at no bound before.
//
// A decomposition (i, j) of a sum w that meets C1_B passes condition 2 at B
// when no other factor pair (d, e) of i * j has C1_B(d + e): exactly below
//   until(i, j) = smallest first1(d + e) over those pairs.
// w itself meets C1_B, so (i, j) is then the one pair of its product that does.
//
// w is a solution at B when C1_B(w) holds and exactly one decomposition passes.
// With u1 >= u2 the two largest values of until over the decompositions of w,
// that is max(first1(w), u2) <= B < u1: one stretch of consecutive bounds,
// always with the same pair, the decomposition whose until is u1.
//
// The number of decompositions that pass never grows with B, so a sum with two
// of them at the limit L has two at every bound up to L: only the sums with at
// most one at L (the few hundred that condition 3 walks to the end) need the
// thresholds above, and those are worked out only up to L + 1.

namespace thresholds {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Scratch lists, one per thread, to spare an allocation per question.
std::vector<std::int64_t>& scratch_divisors() {
  thread_local std::vector<std::int64_t> divisors;
  return divisors;
}
std::vector<std::int64_t>& scratch_sums() {
  thread_local std::vector<std::int64_t> sums;
  return sums;
}

// The largest r with r * r <= n.
std::int64_t square_root(std::int64_t n) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// m(i, j): the smallest sum of a factor pair of i * j other than (i, j), or
// kNever when there is none.
std::int64_t other_pair_least_sum(const Knowledge& k, std::int64_t i, std::int64_t j) {
  std::vector<std::int64_t>& divisors = scratch_divisors();
  list_divisors(merge(k.factor(i), k.factor(j)), divisors);
  const std::int64_t n = i * j;
  std::int64_t least = kNever;
  for (std::int64_t d : divisors) {
    if (d >= 2 && d < n / d && d != i) least = std::min(least, d + n / d);
  }
  return least;
}

bool power_of_two(std::int64_t n) { return n >= 4 && (n & (n - 1)) == 0; }

}  // namespace

// The largest m(i, j) is reached among a handful of decompositions: every
// other one has a pair with a smaller sum in plain view, so only those whose
// plain bound can beat the largest found so far are worked out.
std::int64_t condition1_from(const Knowledge& k, std::int64_t s) {
  // Even sums split into two distinct primes (see Knowledge), and (2, s - 2)
  // is forced at every bound when s - 2 is prime.
  if (s < 5 || s % 2 == 0 || k.prime(s - 2)) return kNever;
  std::int64_t most = 0;
  auto work_out = [&](std::int64_t i) { most = std::max(most, other_pair_least_sum(k, i, s - i)); };
  // With q the largest prime up to s - 4 past s / 2, and i = s - q, the pair
  // (i / 2, 2q) has the smallest other sum of i * q: m = 2s - 3i/2.
  std::int64_t first = 0;
  for (std::int64_t q = s - 4; q > s - q; q -= 2) {
    if (k.prime(q)) {
      first = s - q;
      work_out(first);
      break;
    }
  }
  // (s/3, 2s/3) and (s/5, 4s/5) have no plain bound: with s/3 prime, m is (s/3)^2 + 2.
  if (s % 3 == 0) work_out(s / 3);
  if (s % 5 == 0) work_out(s / 5);
  // Even i: (i / 2, 2j) bounds m by 2s - 3i/2, which falls as i grows. With j
  // composite, its least factor a in [3, sqrt j] gives (i a, j / a), so m is
  // at most max(3i + j / 3, (i + 1) sqrt j).
  for (std::int64_t i = 2; i < s - i && most != kNever; i += 2) {
    if (i >= 4 && 2 * s - 3 * i / 2 <= most) break;
    const std::int64_t j = s - i;
    if (i == first) continue;
    if (!k.prime(j) && std::max(3 * i + j / 3, (i + 1) * square_root(j)) <= most) continue;
    work_out(i);
  }
  // Odd i with j other than 2i and 4i: (2i, j / 2) bounds m by (s + 3i) / 2.
  std::int64_t i = std::max<std::int64_t>(3, most == kNever ? s : (2 * most - s) / 3) | 1;
  for (; i < s - i && most != kNever; i += 2) {
    const std::int64_t j = s - i;
    if (j != 2 * i && j != 4 * i && (s + 3 * i) / 2 > most) work_out(i);
  }
  return most == kNever ? kNever : 1 + std::max(s, most);
}

namespace {

// The smallest prime factor of every number up to a limit: the members of one
// sum's decompositions, factorised by lookup.
class LeastFactors {
 public:
  explicit LeastFactors(std::int64_t limit) : least_(static_cast<std::size_t>(limit) + 1, 0) {
    for (std::int64_t p = 2; p * p <= limit; ++p) {
      if (least_[static_cast<std::size_t>(p)] != 0) continue;
      for (std::int64_t m = p * p; m <= limit; m += p) {
        std::uint32_t& least = least_[static_cast<std::size_t>(m)];
        if (least == 0) least = static_cast<std::uint32_t>(p);
      }
    }
  }

  // The factorisation of 1 <= n <= limit.
  Factorization factor(std::int64_t n) const {
    Factorization f;
    while (n > 1) {
      const std::int64_t least = least_[static_cast<std::size_t>(n)];
      const std::int64_t p = least == 0 ? n : least;
      f.add(p, divide_out(n, p));
    }
    return f;
  }

 private:
  std::vector<std::uint32_t> least_;  // 0 for primes
};

// condition2_until for the decomposition (i, j) whose product factorises as f.
std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              const Factorization& f, std::int64_t floor) {
  const std::int64_t past = k.bound() + std::int64_t{1};
  // Every other pair of 2^a * q, q prime, has two even members: an even sum.
  if ((power_of_two(i) && k.prime(j)) || (power_of_two(j) && k.prime(i))) return past;
  std::vector<std::int64_t>& divisors = scratch_divisors();
  list_divisors(f, divisors);
  const std::int64_t n = i * j;
  // The sums that meet condition 1 at the limit, smallest first: their
  // thresholds grow roughly as twice the sum, and never fall below it.
  std::vector<std::int64_t>& sums = scratch_sums();
  sums.clear();
  for (std::int64_t d : divisors) {
    const std::int64_t e = n / d;
    if (d < 2 || d >= e || d == i) continue;
    if (d + e < k.bound() && (d + e) % 2 == 1 && k.condition1(d + e)) sums.push_back(d + e);
  }
  std::sort(sums.begin(), sums.end());
  std::int64_t until = past;
  for (std::int64_t s : sums) {
    if (s + 1 >= until) break;  // first1(s) > s
    until = std::min(until, condition1_from(k, s));
    if (until <= floor) return floor;
  }
  return until;
}

}  // namespace

std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              std::int64_t floor) {
  return condition2_until(k, i, j, merge(k.factor(i), k.factor(j)), floor);
}

bool settle(const Knowledge& k, std::int64_t w, MapPair& pair, const FactorWindow* window) {
  if (w >= k.bound() || !k.condition1(w)) return false;
  int x = 0;
  int y = 0;
  if (k.passing_decompositions(w, x, y, window) >= 2) return false;
  // u1 and u2 start at first1(w): values below it change nothing.
  const std::int64_t first = condition1_from(k, w);
  std::int64_t u1 = first;
  std::int64_t u2 = first;
  std::int64_t best = 0;
  const LeastFactors factors(w);
  for (std::int64_t i = 2; i < w - i; ++i) {
    // Only a value past u2 can change the two largest.
    const Factorization f = merge(factors.factor(i), factors.factor(w - i));
    const std::int64_t until = condition2_until(k, i, w - i, f, u2);
    if (until > u1) {
      u2 = u1;
      u1 = until;
      best = i;
    } else if (until > u2) {
      u2 = until;
    }
  }
  if (u1 <= u2) return false;
  pair.x = static_cast<int>(best);
  pair.y = static_cast<int>(w - best);
  pair.w = static_cast<int>(w);
  pair.v = best * (w - best);
  pair.from = static_cast<int>(u2);
  pair.lasting = u1 > k.bound();
  pair.to = static_cast<int>(std::min<std::int64_t>(u1 - 1, k.bound()));
  return true;
}

}  // namespace thresholds

namespace {

// The pairs settled among the sums lo <= w < hi.
void settle_block(const Knowledge& k, const FactorWindow& window, std::int64_t lo, std::int64_t hi,
                  const std::atomic<bool>& stop, std::vector<MapPair>& out) {
  for (std::int64_t w = lo | 1; w < hi && !stop.load(std::memory_order_relaxed); w += 2) {
    MapPair pair;
    if (thresholds::settle(k, w, pair, &window)) out.push_back(pair);
  }
}

}  // namespace

// The scan's blocks at the limit, each settling its own sums.
struct BoundMap::State {
  State(int limit, unsigned threads) : blocks(limit, threads, settle_block) {}
  SumBlocks<MapPair> blocks;
};

BoundMap::BoundMap(int limit, unsigned threads) : state_(std::make_unique<State>(limit, threads)) {}

BoundMap::~BoundMap() = default;

bool BoundMap::next(std::vector<MapPair>& out) { return state_->blocks.next(out); }

double BoundMap::progress() const { return state_->blocks.progress(); }

std::vector<MapPair> bound_map(int limit, unsigned threads) {
  std::vector<MapPair> all;
  if (limit <= 5) return all;
  BoundMap map(limit, threads);
  std::vector<MapPair> block;
  while (map.next(block)) all.insert(all.end(), block.begin(), block.end());
  return all;
}

std::vector<Stretch> stretches(const std::vector<MapPair>& pairs, int limit) {
  std::vector<Stretch> out;
  if (limit < 6) return out;
  // The count changes only where a pair starts (+1) or stops (-1 the bound after).
  std::vector<std::pair<std::int64_t, int>> changes;
  for (const MapPair& p : pairs) {
    changes.emplace_back(p.from, +1);
    if (p.to < limit) changes.emplace_back(std::int64_t{p.to} + 1, -1);
  }
  std::sort(changes.begin(), changes.end());
  int solutions = 0;
  std::int64_t from = 6;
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
