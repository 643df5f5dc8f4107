// The puzzle under any statement with a bound, worked out from the definition over a sieve of
// least prime factors: each product's factor pairs come from its two members' factorisations.
#include "statement_puzzle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "bounds.h"
#include "numbers.h"

// The least prime factor of every number up to the largest member, so that a product's
// factorisation is the merge of its members' ones.
struct StatementPuzzle::Factors {
  explicit Factors(std::int64_t largest) : least(static_cast<std::size_t>(largest + 1), 0) {
    for (std::int64_t n = 2; n <= largest; ++n) {
      if (least[static_cast<std::size_t>(n)] != 0) continue;
      for (std::int64_t m = n; m <= largest; m += n) {
        if (least[static_cast<std::size_t>(m)] == 0) {
          least[static_cast<std::size_t>(m)] = static_cast<std::uint32_t>(n);
        }
      }
    }
  }

  Factorization of(std::int64_t n) const {
    Factorization f;
    while (n > 1) {
      const std::int64_t p = least[static_cast<std::size_t>(n)];
      f.add(p, divide_out(n, p));
    }
    return f;
  }

  // Every divisor of x * y, into out.
  void divisors(std::int64_t x, std::int64_t y, std::vector<std::int64_t>& out) const {
    out.clear();
    list_divisors(merge(of(x), of(y)), out);
  }

  std::vector<std::uint32_t> least;
  std::vector<std::int64_t> scratch;  // the divisors of the product at hand
};

StatementPuzzle::StatementPuzzle(const Statement& statement, std::int64_t largest_limit)
    : statement_(statement),
      factors_(std::make_unique<Factors>(
          std::max<std::int64_t>(statement.largest_member(largest_limit), 1))) {
  set_limit(largest_limit);
}

StatementPuzzle::~StatementPuzzle() = default;

void StatementPuzzle::set_limit(std::int64_t limit) {
  limit_ = limit;
  condition1_.assign(
      static_cast<std::size_t>(std::max<std::int64_t>(statement_.largest_sum(limit), 0) + 1), -1);
}

std::int64_t StatementPuzzle::first_member(std::int64_t s) const {
  // With a bound on each number the larger member s - x is at most M.
  const std::int64_t least = statement_.lowest;
  return statement_.bound == BoundKind::kEach ? std::max(least, s - limit_) : least;
}

std::int64_t StatementPuzzle::last_member(std::int64_t s) const {
  if (s >= (statement_.bound == BoundKind::kSum ? limit_ : statement_.largest_sum(limit_) + 1)) {
    return 0;
  }
  return statement_.equal ? s / 2 : (s - 1) / 2;
}

std::int64_t StatementPuzzle::decompositions(std::int64_t s) const {
  return std::max<std::int64_t>(last_member(s) - first_member(s) + 1, 0);
}

bool StatementPuzzle::other_pair(std::int64_t x, std::int64_t y, StatementPair& other) const {
  const auto try_pair = [&](std::int64_t a, std::int64_t b) {
    if (a > b) std::swap(a, b);
    if (a == x || !allows(a, b)) return false;
    other = {a, b};
    return true;
  };
  // Moving a factor 2 from one member to the other, as the console's reasoning does, settles
  // most decompositions of the odd sums before any factorisation.
  if ((x % 2 == 0 && try_pair(x / 2, y * 2)) || (y % 2 == 0 && try_pair(x * 2, y / 2))) {
    return true;
  }
  // Then moving any one prime factor settles most of the rest.
  const Factorization fx = factors_->of(x);
  const Factorization fy = factors_->of(y);
  for (int k = 0; k < fx.count; ++k) {
    if (try_pair(x / fx.prime[k], y * fx.prime[k])) return true;
  }
  for (int k = 0; k < fy.count; ++k) {
    if (try_pair(x * fy.prime[k], y / fy.prime[k])) return true;
  }
  std::vector<std::int64_t> divisors;
  list_divisors(merge(fx, fy), divisors);
  std::sort(divisors.begin(), divisors.end());
  const std::int64_t v = x * y;
  for (const std::int64_t d : divisors) {
    if (d * d > v) break;
    if (try_pair(d, v / d)) return true;
  }
  return false;
}

std::int64_t StatementPuzzle::other_pair_bound(std::int64_t x, std::int64_t y) const {
  std::vector<std::int64_t>& divisors = factors_->scratch;
  factors_->divisors(x, y, divisors);
  const std::int64_t v = x * y;
  std::int64_t least = bounds::kNever;
  for (const std::int64_t d : divisors) {
    const std::int64_t e = v / d;
    if (d == x || d > e || !statement_.allows(d, e, bounds::kNever)) continue;
    least = std::min(least, statement_.first_bound(d, e));
  }
  return least;
}

bool StatementPuzzle::condition1(std::int64_t s, StatementPair& forced) const {
  if (!condition01(s)) return false;
  StatementPair other;
  for (std::int64_t x = first_member(s), last = last_member(s); x <= last; ++x) {
    if (!other_pair(x, s - x, other)) {
      forced = {x, s - x};
      return false;
    }
  }
  return true;
}

bool StatementPuzzle::condition1(std::int64_t s) {
  if (s < 0 || s >= static_cast<std::int64_t>(condition1_.size())) return false;
  signed char& known = condition1_[static_cast<std::size_t>(s)];
  if (known < 0) {
    StatementPair forced;
    known = condition1(s, forced) ? 1 : 0;
  }
  return known == 1;
}

int StatementPuzzle::meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other) {
  std::vector<std::int64_t>& divisors = factors_->scratch;
  factors_->divisors(x, y, divisors);
  std::sort(divisors.begin(), divisors.end());
  const std::int64_t v = x * y;
  int meeting = 0;
  bool other_found = false;
  for (const std::int64_t d : divisors) {
    if (d * d > v) break;
    if (!allows(d, v / d) || !condition1(d + v / d)) continue;
    ++meeting;
    if (d != x && !other_found) {
      other = {d, v / d};
      other_found = true;
    }
    if (meeting == 2) break;
  }
  return meeting;
}

bool StatementPuzzle::condition2(std::int64_t x, std::int64_t y) {
  // As meeting_pairs, in no particular order: the second pair met ends the walk.
  std::vector<std::int64_t>& divisors = factors_->scratch;
  factors_->divisors(x, y, divisors);
  const std::int64_t v = x * y;
  int meeting = 0;
  for (const std::int64_t d : divisors) {
    const std::int64_t e = v / d;
    if (d > e || !allows(d, e) || !condition1(d + e)) continue;
    if (++meeting == 2) return false;
  }
  return meeting == 1;
}

std::vector<StatementPair> StatementPuzzle::passing(std::int64_t s, int most) {
  std::vector<StatementPair> found;
  if (!condition1(s)) return found;
  for (std::int64_t x = first_member(s), last = last_member(s);
       x <= last && static_cast<int>(found.size()) < most; ++x) {
    if (condition2(x, s - x)) found.push_back({x, s - x});
  }
  return found;
}

std::vector<StatementPair> StatementPuzzle::solutions() {
  std::vector<StatementPair> found;
  for (std::int64_t s = 2 * statement_.lowest, last = statement_.largest_sum(limit_); s <= last;
       ++s) {
    const std::vector<StatementPair> p = passing(s, 2);
    if (p.size() == 1) found.push_back(p.front());
  }
  return found;
}

StatementMap statement_map(const Statement& statement, std::int64_t limit) {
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
      if (still.count(key) == 0) lives.push_back({{key.first, key.second}, from, bound - 1, false});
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
    lives.push_back({{key.first, key.second}, from, limit, true});
  std::sort(lives.begin(), lives.end(), [](const StatementLife& a, const StatementLife& b) {
    const std::int64_t sa = a.pair.x + a.pair.y;
    const std::int64_t sb = b.pair.x + b.pair.y;
    return sa != sb ? sa < sb : a.pair.x != b.pair.x ? a.pair.x < b.pair.x : a.from < b.from;
  });
  return map;
}
