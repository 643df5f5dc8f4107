// The puzzle under any statement with a bound, worked out from the definition over a sieve of
// least prime factors: each product's factor pairs come from its two members' factorisations.
#include "statement_puzzle.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "bounds.h"
#include "factor_pairs.h"
#include "numbers.h"
#include "passing_lanes.h"
#include "rules.h"

// One bit an odd number up to the largest member, set for the primes, sieved block by block: a
// sixteenth of a byte a number. A member's factors come by trial division that stops as soon as
// what is left is prime, which the table tells at a glance, so that a product's factorisation is
// the merge of its members' ones. Members stay below 2^32: a composite one has a prime factor
// below 2^16.
//
// Below kLookedUpEnd (the members of the small sums, which the map's thresholds and condition 3
// walk whole), the factors come by lookups instead (numbers.h).
struct StatementPuzzle::Factors {
  explicit Factors(std::int64_t largest)
      : largest_(largest), odd_prime(static_cast<std::size_t>(largest / 128 + 2), 0) {
    constexpr std::int64_t kBlock = std::int64_t{1} << 20;  // numbers, a multiple of 128
    for (std::int64_t lo = 0; lo <= largest; lo += kBlock) {
      const std::int64_t hi = std::min(lo + kBlock, largest + 1);
      std::uint64_t* words = odd_prime.data() + lo / 128;
      std::fill(words, words + (hi - lo + 127) / 128, ~std::uint64_t{0});
      strike_odd_composites(lo, hi, words);
    }
    odd_prime[0] &= ~std::uint64_t{1};  // 1 is not prime
  }

  std::int64_t sieved() const { return largest_; }

  bool prime(std::int64_t n) const {
    if (n > sieved()) return is_prime(n);
    if (n % 2 == 0) return n == 2;
    const auto k = static_cast<std::size_t>(n / 2);
    return (odd_prime[k / 64] >> (k % 64)) & 1;
  }

  // The primality of the 64 odd numbers from the odd n on, the one of n lowest; every one of
  // them must be sieved.
  std::uint64_t prime_lanes(std::int64_t n) const {
    const auto k = static_cast<std::size_t>(n / 2);
    const std::uint64_t* at = odd_prime.data() + k / 64;
    const unsigned shift = k % 64;
    return shift == 0 ? at[0] : (at[0] >> shift) | (at[1] << (64 - shift));
  }

  // Past the sieve (the entering sums' members past the map's half, the lives it follows past
  // its limit), by trial division and rho.
  Factorization of(std::int64_t n) const {
    if (n < kLookedUpEnd) return looked_up_factors(n);
    if (n > sieved()) return factorize(n);
    Factorization f;
    if (n % 2 == 0) {
      const int twos = __builtin_ctzll(static_cast<unsigned long long>(n));
      f.add(2, twos);
      n >>= twos;
    }
    return trial_factor_from(n, 1, f, [this](std::int64_t m) { return prime(m); });
  }

  // Every divisor of x * y, into out.
  void divisors(std::int64_t x, std::int64_t y, std::vector<std::int64_t>& out) const {
    out.clear();
    list_divisors(merge(of(x), of(y)), out);
  }

  std::int64_t least_factor(std::int64_t n) const {
    if (n % 2 == 0) return 2;
    if (n < kLookedUpEnd) return looked_up_least_odd_factor(static_cast<std::uint32_t>(n));
    if (n > sieved()) return factorize(n).prime[0];
    if (prime(n)) return n;
    const std::vector<std::int32_t>& primes = small_primes();
    const std::vector<SmallDivisor>& divisors = small_divisors();
    std::size_t at = 1;
    while (!divisors[at].divides(static_cast<std::uint32_t>(n))) ++at;
    return primes[at];
  }

  std::int64_t largest_;
  std::vector<std::uint64_t> odd_prime;
};

// Condition 1 of the odd sums below an end, shared by the puzzles of several threads, two bits a
// sum (whether it is known, and its value): an entry is written by whichever thread works it out
// first, and any other that works it out too writes the same bits.
struct StatementPuzzle::Condition1Table {
  explicit Condition1Table(std::int64_t end)
      : bits(new std::atomic<std::uint8_t>[static_cast<std::size_t>(end / 8 + 1)]()) {}
  // -1 when not known yet, else 0 or 1.
  int get(std::int64_t s) const {
    const std::int64_t k = s / 2;
    const unsigned two =
        bits[static_cast<std::size_t>(k / 4)].load(std::memory_order_relaxed) >> (2 * (k % 4));
    return (two & 1) == 0 ? -1 : static_cast<int>((two >> 1) & 1);
  }
  void set(std::int64_t s, bool meets) {
    const std::int64_t k = s / 2;
    bits[static_cast<std::size_t>(k / 4)].fetch_or(
        static_cast<std::uint8_t>((meets ? 3U : 1U) << (2 * (k % 4))), std::memory_order_relaxed);
  }
  std::unique_ptr<std::atomic<std::uint8_t>[]> bits;
};

namespace {

// The largest number a puzzle sieves (1 for none).
std::int64_t sieve_end(const Statement& statement, std::int64_t largest_limit,
                       StatementPuzzle::Factoring factoring) {
  const std::int64_t largest = std::max<std::int64_t>(statement.largest_member(largest_limit), 1);
  switch (factoring) {
    case StatementPuzzle::Factoring::kSieve:
      return largest;
    case StatementPuzzle::Factoring::kHalfSieve:
      // The prime past half the limit is within a prime gap of it: below 2^32 gaps stay under
      // 400.
      return std::min(largest, largest_limit / 2 + statement.lowest + 4096);
    case StatementPuzzle::Factoring::kOnDemand:
      break;
  }
  return 1;
}

}  // namespace

StatementPuzzle::StatementPuzzle(const Statement& statement, std::int64_t largest_limit,
                                 Factoring factoring)
    : statement_(statement),
      factoring_(factoring),
      factors_(std::make_shared<const Factors>(sieve_end(statement, largest_limit, factoring))) {
  set_limit(largest_limit);
}

StatementPuzzle::~StatementPuzzle() = default;

void StatementPuzzle::set_limit(std::int64_t limit) {
  limit_ = limit;
  past_half_ = 0;
  for (std::int64_t p = statement_.bound == BoundKind::kEach ? limit / 2 + 1 : (limit + 1) / 2;
       p >= 2 && p <= statement_.largest_member(limit); ++p) {
    if (factors_->prime(p)) {
      past_half_ = p;
      break;
    }
  }
  top_prime_ = 0;
  entering_floor_ = bounds::kNever;
  if (statement_.bound == BoundKind::kEach) {
    for (std::int64_t q = limit; q > limit / 2 && q >= 2; --q) {
      if (factors_->prime(q)) {
        top_prime_ = q;
        break;
      }
    }
    // An entering sum that meets condition 1 has every decomposition's product at least
    // min(q^2, (2q - M) M), q the largest prime up to M (see engine/thresholds.h).
    const std::int64_t q = top_prime_;
    entering_floor_ =
        q == 0 ? 0 : std::min(q * q, std::max<std::int64_t>(2 * q - limit, 0) * limit);
  }
  // Asked about every sum, the puzzle keeps condition 1 in a table; asked about a few, as an
  // explanation is, in a map of those alone. The table holds the odd sums below p + L alone:
  // an even sum fails at once wherever it is settled (rules::even_sum_fails), and so does every
  // sum from p + L on but the entering ones, which the map holds.
  largest_sum_ = std::max<std::int64_t>(statement_.largest_sum(limit), 0);
  table_end_ = past_half_ == 0 ? largest_sum_ + 1
                               : std::min(largest_sum_ + 1, past_half_ + statement_.lowest);
  asked_condition1_.clear();
  told_condition1_ = false;
  if (factoring_ != Factoring::kOnDemand) {
    condition1_ = std::make_shared<Condition1Table>(table_end_);
  }
}

std::int64_t StatementPuzzle::first_member(std::int64_t s) const {
  return statement_.first_member(s, limit_);
}

std::int64_t StatementPuzzle::last_member(std::int64_t s) const {
  return statement_.last_member(s, limit_);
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
  // Then moving any one prime factor settles most of the rest. (s / 3, 2s / 3) and
  // (s / 5, 4s / 5), which no move of a 2 settles, have y a multiple of x: y is factorised from
  // x.
  const Factorization fx = factors_->of(x);
  const Factorization fy = y % x == 0 ? merge(factors_->of(y / x), fx) : factors_->of(y);
  for (int k = 0; k < fx.count; ++k) {
    if (try_pair(x / fx.prime[k], y * fx.prime[k])) return true;
  }
  for (int k = 0; k < fy.count; ++k) {
    if (try_pair(x * fy.prime[k], y / fy.prime[k])) return true;
  }
  // Then the allowed pair with the least first member, from the divisors in any order.
  std::vector<std::int64_t>& divisors = pair_divisors_;
  list_divisors(merge(fx, fy), divisors);
  const std::int64_t v = x * y;
  std::int64_t least = 0;
  for (const std::int64_t d : divisors) {
    if (d > kRootOfMax || d * d > v || (least != 0 && d >= least)) continue;
    if (d != x && allows(d, v / d)) least = d;
  }
  return least != 0 && try_pair(least, v / least);
}

std::int64_t StatementPuzzle::other_pair_bound(std::int64_t x, std::int64_t y) const {
  if (x > INT64_MAX / y) {
    // The decompositions of the sums far past any bound that a life past the limit meets.
    PairFilter allowed;
    allowed.lowest = statement_.lowest;
    allowed.equal = statement_.equal;
    const bool sum = statement_.bound == BoundKind::kSum;
    return least_over_wide_pairs(x, y, merge(factors_->of(x), factors_->of(y)), allowed,
                                 [sum](auto d, auto e) { return sum ? d + e + 1 : e; });
  }
  std::vector<std::int64_t>& divisors = scratch_;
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

namespace {

// floor(a / b) for b > 0 and any a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

bool StatementPuzzle::condition1(std::int64_t s, StatementPair& forced) const {
  if (!condition01(s)) return false;
  const std::int64_t lowest = statement_.lowest;
  const bool each = statement_.bound == BoundKind::kEach;
  // With p = past_half_, every sum s from p + L on (up to p + M with a bound M on each number)
  // has the decomposition (k, p), k = s - p, whose product has no other allowed pair: another
  // pair of k p is (d, (k / d) p) with d a divisor of k below k, whose second member is at least
  // 2p, or (e p, k / e) with e >= 2 a divisor of k, whose first is; and 2p is past M, or makes a
  // sum of at least SM. (With a bound on the sum, k < SM - p <= p, so k != p.)
  // Any prime q in (M / 2, M] does as well as p with a bound M on each number; the largest one
  // reaches the sums past p + M, up to q + M.
  for (const std::int64_t p : {past_half_, top_prime_}) {
    if (p != 0 && s >= p + lowest && (!each || s - p <= limit_) && s != 2 * p) {
      forced = {std::min(s - p, p), std::max(s - p, p)};
      return false;
    }
  }
  StatementPair other;
  // (e, s - e) for an odd s, e the least power of 2 allowed, tells P the pair exactly when
  // s - e is prime, with no factorisation (rules::least_allowed_power); but for (4, 9) and the
  // few bounds M < 16 on each number from 3, which take the walk.
  const std::int64_t least_power = rules::least_allowed_power(lowest);
  const bool composite_has_other = lowest == 2 || (s != 13 && (!each || limit_ >= 16));
  const auto tells_at_once = [&](std::int64_t x) {
    if (x != least_power || s % 2 == 0) return -1;
    if (factors_->prime(s - x)) return 1;
    return composite_has_other ? 0 : -1;
  };
  const auto tells = [&](std::int64_t x) {
    const int at_once = tells_at_once(x);
    if (at_once == 0) return false;
    if (at_once < 0 && other_pair(x, s - x, other)) return false;
    forced = {x, s - x};
    return true;
  };
  const std::int64_t first = first_member(s);
  const std::int64_t last = last_member(s);
  if (s % 2 == 0 || s < 8 * lowest) {
    for (std::int64_t x = first; x <= last; ++x) {
      if (tells(x)) return false;
    }
    return true;
  }
  // An odd sum: one member of each decomposition (i, j) is even, and moving a factor 2 gives
  // another pair of the same product, allowed unless the bound forbids it. For even i >= 2L,
  // (i / 2, 2j) is allowed unless 2j > M (i <= low, with a bound M on each number) or
  // i / 2 + 2j >= SM (4s - 3i >= 2 SM). For even j, (2i, j / 2) (j / 2 >= L as s >= 8L) is
  // another pair unless j = 2i (the same pair) or j = 4i (two equal members), and allowed
  // unless 2i > M or 2i + j / 2 >= SM (3i >= 2 SM - s) (i >= high). So only the decompositions
  // with i <= low or i >= high, and (s / 3, 2s / 3) and (s / 5, 4s / 5), need a look.
  const std::int64_t low = std::max(
      2 * lowest - 1, each ? floor_div(2 * s - limit_ - 1, 2) : floor_div(4 * s - 2 * limit_, 3));
  const std::int64_t high = each ? limit_ / 2 + 1 : floor_div(2 * limit_ - s + 2, 3);
  for (std::int64_t x = first; x <= std::min(last, low); ++x) {
    if (tells(x)) return false;
  }
  for (std::int64_t x = std::max({first, high, low + 1}); x <= last; ++x) {
    if (tells(x)) return false;
  }
  for (const std::int64_t k : {3, 5}) {
    const std::int64_t x = s / k;
    if (s % k == 0 && x >= first && x <= last && x > low && x < high && tells(x)) return false;
  }
  return true;
}

bool StatementPuzzle::condition1(std::int64_t s) {
  if (s < 0 || s > largest_sum_) return false;
  if (factoring_ != Factoring::kOnDemand) {
    if (s % 2 == 1 && s < table_end_) {
      int value = condition1_->get(s);
      if (value < 0) {
        value = work_out_condition1(s) ? 1 : 0;
        condition1_->set(s, value == 1);
      }
      return value == 1;
    }
    // The entering sums that may take a walk, past q + M and 2q (the others fail at once
    // through (s - q, q)), are kept in the map.
    const bool walked = statement_.bound == BoundKind::kEach && s > limit_ + statement_.lowest &&
                        (s > top_prime_ + limit_ || s == 2 * top_prime_);
    if (!walked && !told_condition1_) return work_out_condition1(s);
  }
  signed char& known = asked_condition1_.try_emplace(s, -1).first->second;
  if (known < 0) known = work_out_condition1(s) ? 1 : 0;
  return known == 1;
}

void StatementPuzzle::settle_condition1(std::int64_t s, bool meets) {
  if (factoring_ != Factoring::kOnDemand && s % 2 == 1 && s < table_end_) {
    condition1_->set(s, meets);
  } else {
    asked_condition1_[s] = meets ? 1 : 0;
    told_condition1_ = true;
  }
}

std::unique_ptr<StatementPuzzle> StatementPuzzle::for_another_thread() const {
  return std::unique_ptr<StatementPuzzle>(new StatementPuzzle(*this));
}

bool StatementPuzzle::work_out_condition1(std::int64_t s) const {
  // An even sum fails once the bound allows all of its decompositions, from L on
  // (rules::even_sum_fails); with a bound on each number, the sums whose decompositions are still
  // entering are worked out.
  if (rules::even_sum_fails(s) && first_member(s) == statement_.lowest) return false;
  StatementPair forced;
  return condition1(s, forced);
}

int StatementPuzzle::meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other) {
  std::vector<std::int64_t>& divisors = scratch_;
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
  // When the pair's own sum meets condition 1, any other pair meeting it ends condition 2; moving
  // one prime factor from one member to the other finds one most often, before the whole list of
  // divisors is made.
  const Factorization fx = factors_->of(x);
  const Factorization fy = factors_->of(y);
  if (allows(x, y) && condition1(x + y)) {
    const auto meets = [&](std::int64_t a, std::int64_t b) {
      const std::int64_t d = std::min(a, b);
      return d != x && allows(d, std::max(a, b)) && condition1(a + b);
    };
    for (int k = 0; k < fx.count; ++k) {
      if (meets(x / fx.prime[k], y * fx.prime[k])) return false;
    }
    for (int k = 0; k < fy.count; ++k) {
      if (meets(x * fy.prime[k], y / fy.prime[k])) return false;
    }
  }
  // Then every pair, in no particular order: the second pair met ends the walk. With a bound on
  // the sum no even sum meets condition 1 (rules::even_sum_fails), so for an odd x + y only the
  // pairs with all of the factor 2 in one member, whose sums are odd, are listed.
  Factorization f = merge(fx, fy);
  PairFilter filter;
  filter.lowest = statement_.lowest;
  filter.equal = statement_.equal;
  std::int64_t m = x * y;
  if (statement_.bound == BoundKind::kSum) {
    filter.below = limit_;
    if ((x + y) % 2 == 1) m = odd_sums_only(m, f, filter);
  }
  std::vector<std::int64_t>& divisors = scratch_;
  list_divisors(f, divisors);
  int meeting = 0;
  any_factor_pair(divisors, m, filter, [&](std::int64_t d, std::int64_t e) {
    return allows(d, e) && condition1(d + e) && ++meeting == 2;
  });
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

bool StatementPuzzle::prime(std::int64_t n) const { return factors_->prime(n); }

Factorization StatementPuzzle::factor(std::int64_t n) const { return factors_->of(n); }

std::int64_t StatementPuzzle::least_factor(std::int64_t n) const {
  return factors_->least_factor(n);
}

int StatementPuzzle::passing_decompositions(std::int64_t s, StatementPair& one) {
  if (!condition1(s)) return 0;
  // Only whether a second decomposition passes matters, so the likeliest go first: those of a
  // power of 2 and a prime, whose product's other pairs all have two even members.
  const std::int64_t first = first_member(s);
  const std::int64_t end = last_member(s);
  int passing = 0;
  // Counts (x, s - x), x <= s - x, which passes; true at the second.
  const auto count = [&](std::int64_t x) {
    one = {x, s - x};
    return ++passing == 2;
  };
  // The other pairs of 2^k p, p an odd prime, are (2^a, 2^(k - a) p) for 0 < a < k: condition 2
  // of (2^k, p) reads their sums' condition 1 alone, with no factorisation.
  // Those even sums fail condition 1 wherever all their decompositions are allowed
  // (rules::always_passes_condition2): always with a bound on the sum, and up to M + L with a
  // bound M on each number.
  const std::int64_t settled_sums_end =
      statement_.bound == BoundKind::kSum ? limit_ : limit_ + statement_.lowest + 1;
  const auto power_passes = [&](std::int64_t power, std::int64_t p) {
    for (std::int64_t a = 2; a < power; a *= 2) {
      const std::int64_t b = power / a * p;
      if (a + b >= settled_sums_end && allows(std::min(a, b), std::max(a, b)) &&
          condition1(a + b)) {
        return false;
      }
    }
    return true;
  };
  // (An even sum, which has two prime members and so fails condition 1 but at the tiniest
  // bounds, takes the plain walk alone.)
  const bool odd = s % 2 == 1;
  for (std::int64_t power = 4; odd && power < s; power *= 2) {
    const std::int64_t x = std::min(power, s - power);
    if (x < first || x > end || !factors_->prime(s - power)) continue;
    if (power_passes(power, s - power) && count(x)) return passing;
  }
  // Then those of 2^t p and q, p and q odd primes, which pass most often of the rest, and then
  // the rest; each decomposition once, by its kind: 0 tried above, 1 of that second kind, 2 other.
  const auto kind = [&](std::int64_t x) {
    const std::int64_t y = s - x;
    const std::int64_t even = x % 2 == 0 ? x : y;
    if (!odd || !factors_->prime(s - even)) return 2;
    const std::int64_t odd_part = even >> __builtin_ctzll(static_cast<unsigned long long>(even));
    if (odd_part == 1) return even >= 4 ? 0 : 2;
    return factors_->prime(odd_part) ? 1 : 2;
  };
  // The second kind, (2^t p, q), by rules::two_odd_primes_pass_condition2: two lookups, and with
  // a bound on each number a look at the pairs of two even members whose sums are still entering.
  const auto meets = [&](std::int64_t a, std::int64_t b) {
    return allows(std::min(a, b), std::max(a, b)) && condition1(a + b);
  };
  const auto second_kind_passes = [&](std::int64_t x) {
    const std::int64_t even = x % 2 == 0 ? x : s - x;
    const std::int64_t q = s - even;
    const int t = __builtin_ctzll(static_cast<unsigned long long>(even));
    const std::int64_t power = std::int64_t{1} << t;
    const std::int64_t p = even >> t;
    if (!rules::two_odd_primes_pass_condition2(power, p, q, meets)) return false;
    if (statement_.bound == BoundKind::kEach) {
      const std::int64_t n = p * q;
      for (std::int64_t a = 2; a < power; a *= 2) {
        for (const std::int64_t d : {std::int64_t{1}, p, q, n}) {
          const std::int64_t u = a * d;
          const std::int64_t v = power / a * (n / d);
          if (u + v >= settled_sums_end && meets(u, v)) return false;
        }
      }
    }
    return true;
  };
  for (std::int64_t x = first; x <= end; ++x) {
    if (kind(x) == 1 && second_kind_passes(x) && count(x)) return passing;
  }
  for (std::int64_t x = first; x <= end; ++x) {
    if (kind(x) == 2 && condition2(x, s - x) && count(x)) return passing;
  }
  return passing;
}

std::uint64_t StatementPuzzle::condition1_lanes(std::int64_t w0) {
  std::uint64_t meets = 0;
  for (int b = 0; b < 64; ++b) meets |= std::uint64_t{condition1(w0 + 2 * b)} << b;
  return meets;
}

std::uint64_t StatementPuzzle::two_passing_lanes(std::int64_t w0, std::uint64_t meets1) {
  // Every decomposition the lanes count must be allowed: with a bound on the sum every one of a
  // sum below it, with a bound on each number those of the sums up to M + 4. The pairs of two
  // even members of their products (at most w^2 / 4) must fail condition 1: they do once
  // settled (rules::even_sum_fails), and are never an entering sum that meets it below the
  // entering floor.
  const std::int64_t w = w0 + 126;
  if (factoring_ == Factoring::kOnDemand || w > factors_->sieved() ||
      w >= (statement_.bound == BoundKind::kSum ? limit_ : limit_ + 5) ||
      (statement_.bound == BoundKind::kEach && w * w / 4 >= entering_floor_)) {
    return 0;
  }
  return ::two_passing_lanes(
      w0, meets1, [this](std::int64_t n) { return factors_->prime_lanes(n); },
      [this](std::int64_t a, std::int64_t b) {
        return allows(std::min(a, b), std::max(a, b)) && condition1(a + b);
      });
}

std::vector<StatementPair> StatementPuzzle::solutions() {
  std::vector<StatementPair> found;
  const std::int64_t last = statement_.largest_sum(limit_);
  // The even sums one by one (they fail condition 1 but where they are still entering), the odd
  // ones 64 at a time, so that the lanes rule out most of those with two decompositions that
  // pass; ascending by sum at the end.
  for (std::int64_t s = 2 * statement_.lowest; s <= last; s += 2) {
    StatementPair one;
    if (passing_decompositions(s, one) == 1) found.push_back(one);
  }
  for (std::int64_t w0 = 2 * statement_.lowest + 1; w0 <= last; w0 += 128) {
    const std::uint64_t meets = condition1_lanes(w0);
    for (std::uint64_t open = meets & ~two_passing_lanes(w0, meets); open != 0; open &= open - 1) {
      const std::int64_t s = w0 + 2 * __builtin_ctzll(open);
      StatementPair one;
      if (s <= last && passing_decompositions(s, one) == 1) found.push_back(one);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const StatementPair& a, const StatementPair& b) { return a.x + a.y < b.x + b.y; });
  return found;
}
