// The deductions of the puzzle for one bound, by arithmetic instead of walks.
#include "knowledge.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "factor_pairs.h"
#include "passing_lanes.h"
#include "rules.h"

namespace {

// Words of 64 odd numbers each, for the numbers below limit.
std::size_t words_below(std::int64_t limit) { return static_cast<std::size_t>(limit / 128 + 1); }

// a / b for 0 < b <= a, in 32 bits when a fits, which divides several times faster.
std::int64_t narrow_quotient(std::int64_t a, std::int64_t b) {
  if (a <= UINT32_MAX) return static_cast<std::uint32_t>(a) / static_cast<std::uint32_t>(b);
  return a / b;
}

}  // namespace

void OddBits::allocate(std::int64_t limit) {
  if (!words_) words_.reset(new std::uint64_t[words_below(limit)]);
}

void one_after_another(std::vector<std::function<void()>>& jobs) {
  for (std::function<void()>& job : jobs) job();
}

Knowledge::Knowledge(int bound, Numbers numbers, BoundKind kind)
    : bound_(bound),
      numbers_(numbers),
      each_(kind == BoundKind::kEach),
      console_(numbers.lowest == 2 && !numbers.equal && !each_),
      smallest_sum_(2 * numbers.lowest + (numbers.equal ? 0 : 1)),
      largest_sum_(each_ ? 2 * std::int64_t{bound} - (numbers.equal ? 0 : 1)
                         : std::int64_t{bound} - 1),
      value_end_(each_ ? std::int64_t{bound} + 1 : bound),
      // 2p >= M + 1 is 2p > M.
      last_useful_sum_(
          rules::last_useful_sum(rules::prime_past_half(value_end_, is_prime), numbers.lowest)),
      table_end_((std::clamp<std::int64_t>(largest_sum_ + 1, 0, last_useful_sum_ + 1) / 128 + 1) *
                 128),
      chunks_((table_end_ - 1) / kChunk + 1) {
  if (!each_ || largest_sum_ < smallest_sum_) return;
  // With a bound M on each number, (s - r, r) for a prime r past M / 2 tells P the pair for every
  // sum s from r + L up to r + M but 2r (rules::prime_member_tells). With p and the largest prime
  // q up to M (past M / 2, by Bertrand's postulate), that leaves, past p + L - 1, the sums past
  // q + M and 2p and 2q, which are worked out here, once.
  for (top_prime_ = bound_; !is_prime(top_prime_); --top_prime_) {
  }
  const std::int64_t p = last_useful_sum_ - numbers_.lowest + 1;
  std::vector<std::int64_t> walked{2 * p, 2 * top_prime_};
  for (std::int64_t s = top_prime_ + bound_ + 1; s <= largest_sum_; ++s) walked.push_back(s);
  std::sort(walked.begin(), walked.end());
  walked.erase(std::unique(walked.begin(), walked.end()), walked.end());
  Scratch scratch;
  for (const std::int64_t s : walked) {
    if (s <= last_useful_sum_ || s < smallest_sum_ || s > largest_sum_ ||
        entering_forced_member(s, scratch) != 0) {
      continue;
    }
    entering_.push_back(s);
    // The least product of a decomposition of s is that of its first.
    const std::int64_t first = std::max<std::int64_t>(numbers_.lowest, s - bound_);
    entering_floor_ = std::min(entering_floor_, first * (s - first));
  }
}

std::int64_t Knowledge::entering_forced_member(std::int64_t s, Scratch& scratch) const {
  const std::int64_t lowest = numbers_.lowest;
  for (const std::int64_t r : {last_useful_sum_ - lowest + 1, top_prime_}) {
    if (rules::prime_member_tells(s, r, lowest, bound_)) return std::min(s - r, r);
  }
  const std::int64_t last = numbers_.equal ? s / 2 : (s - 1) / 2;
  for (std::int64_t i = std::max<std::int64_t>(lowest, s - bound_); i <= last; ++i) {
    if (forced_as<true>(i, s - i, scratch)) return i;
  }
  return 0;
}

void Knowledge::fill_tables(std::int64_t chunks, const SideBySide& side_by_side) {
  const std::int64_t from = filled_.load(std::memory_order_relaxed);
  const std::int64_t to = std::min(chunks, chunks_);
  if (to <= from) return;
  // Readers look at the bits only below what is declared filled, which the
  // release stores below publish together with the memory itself.
  primes_.allocate(table_end_);
  condition1_.allocate(table_end_);
  // Condition 1 of a chunk reads the primality of every chunk up to its own,
  // so all the primality goes first; each table is declared filled only once
  // all its chunks are.
  fill_primes(to, side_by_side);
  std::vector<std::function<void()>> jobs;
  for (std::int64_t c = from; c < to; ++c) {
    jobs.emplace_back(
        [this, c] { each_ ? condition1_chunk<true>(c) : condition1_chunk<false>(c); });
  }
  side_by_side(jobs);
  set_condition1_covered(to);
  filled_.store(to, std::memory_order_release);
}

void Knowledge::fill_primes(std::int64_t chunks, const SideBySide& side_by_side) {
  const std::int64_t to = std::min(chunks, chunks_);
  if (to <= primes_filled_) return;
  primes_.allocate(table_end_);
  std::vector<std::function<void()>> jobs;
  for (std::int64_t c = primes_filled_; c < to; ++c) {
    jobs.emplace_back([this, c] { sieve_chunk(c); });
  }
  side_by_side(jobs);
  primes_filled_ = to;
  set_primes_covered(to);
}

void Knowledge::sieve_chunk(std::int64_t c) {
  const std::int64_t lo = c * kChunk;
  const std::int64_t hi = std::min(lo + kChunk, table_end_);
  std::uint64_t* words = primes_.words() + lo / 128;
  std::fill(words, words + (hi - lo) / 128, ~std::uint64_t{0});
  if (c == 0) words[0] &= ~std::uint64_t{1};  // 1 is not prime
  strike_odd_composites(lo, hi, words);
}

template <bool kEach>
void Knowledge::condition1_chunk(std::int64_t c) {
  const std::int64_t lo = c * kChunk;
  const std::int64_t hi = std::min(lo + kChunk, table_end_);
  Scratch scratch;
  // The decompositions (s/3, 2s/3) and (s/5, 4s/5) that no factor 2 settles
  // are factorised from two windows sieved once for a slice of the chunk
  // instead of by trial division one at a time; slices keep them to about
  // 140 KiB together (two bytes a number).
  constexpr std::int64_t kSlice = std::int64_t{1} << 17;  // a multiple of 128
  for (std::int64_t from = lo; from < hi; from += kSlice) {
    const std::int64_t to = std::min(from + kSlice, hi);
    const FactorWindow thirds(from / 3, to / 3 + 1);
    const FactorWindow fifths(from / 5, to / 5 + 1);
    std::uint64_t* words = condition1_.words() + from / 128;
    for (std::int64_t w = 0; w < (to - from) / 128; ++w) {
      std::uint64_t bits = 0;
      const std::int64_t first = from + 128 * w + 1;
      for (int b = 0; b < 64; ++b) {
        const std::int64_t s = first + 2 * b;
        // Sums past the bound are never asked about; sums from p + L on fail.
        if (s < smallest_sum_ || s > largest_sum_ || s > last_useful_sum_) continue;
        // An odd sum splits into two primes only as 2 + (s - 2) (4 + (s - 4) is the like of it
        // from 3), read straight from the primality table, which covers this chunk.
        if (rules::least_power_and_a_prime(s, numbers_.lowest,
                                           [this](std::int64_t n) { return primes_.test(n); })) {
          continue;
        }
        if (work_out_condition1<kEach>(s, scratch, &thirds, &fifths)) {
          bits |= std::uint64_t{1} << b;
        }
      }
      words[w] = bits;
    }
  }
}

template <bool kEach>
std::int64_t Knowledge::least_other_pair(std::int64_t i, std::int64_t j, std::int64_t enough,
                                         Scratch& scratch, const FactorWindow* window) const {
  const auto value = [](const rules::Move& m) {
    return kEach ? std::max(m.first, m.second) : m.first + m.second;
  };
  // When any value below `enough` will do, moving a factor 2 across usually
  // gives one at once.
  // (From 3, the halves must be 3 or more.)
  const std::int64_t lowest = numbers_.lowest;
  if (enough > 0) {
    if (rules::can_halve_second(i, j) && j >= 2 * lowest &&
        value(rules::halve_second(i, j)) < enough) {
      return value(rules::halve_second(i, j));
    }
    if (rules::can_halve_first(i) && i >= 2 * lowest && value(rules::halve_first(i, j)) < enough) {
      return value(rules::halve_first(i, j));
    }
    // For j = 2i and j = 4i with i odd (the sums 3i and 5i), trading the least
    // factor q of i for the factor 2 or 4 of j.
    if (i % 2 == 1 && (j == 2 * i || j == 4 * i)) {
      const std::int64_t q = least_odd_factor(i, window);
      if (q == i) {
        // 4i^2 has (2i, 2i) where equal numbers are allowed; 2i^2 has only (2, i^2) from 2.
        if (numbers_.equal && j == 4 * i) return value({2 * i, 2 * i});
        if (lowest > 2 && j == 2 * i) return bounds::kNever;
        return value(rules::unhalvable_prime_other(i, j));
      }
      for (std::int64_t f = 2; f <= 4 && j % f == 0; f *= 2) {
        if (value(rules::trade(i, j, q, f)) < enough) return value(rules::trade(i, j, q, f));
      }
    }
  }
  if (i > INT64_MAX / j) return least_other_pair_wide(i, j);
  std::vector<std::int64_t>& divisors = scratch.pair_divisors;
  // When i divides j (as in (s/3, 2s/3) and (s/5, 4s/5)), i is factorised once.
  const Factorization of_i = factor(i, window);
  list_divisors(merge(of_i, j % i == 0 ? merge(factor(j / i), of_i) : factor(j, window)), divisors);
  const std::int64_t n = i * j;
  // Each pair is taken by its smaller member d, d * d < n (d below 2^31.5,
  // as n is below 2^63). Its value is below `enough` exactly when
  // n < d (enough - d) (its sum), or n < d enough (its larger member), n / d being whole; and the
  // value falls as d grows, so the least is that of the largest d. No division but the answer's.
  const bool small_enough = enough > 0 && enough <= kRootOfMax;
  std::int64_t largest = 0;
  std::int64_t below_enough = 0;
  PairFilter others;
  others.except = i;
  others.lowest = lowest;
  others.equal = numbers_.equal;
  if (any_factor_pair(divisors, n, others, [&](std::int64_t d, std::int64_t) {
        if (small_enough && d < enough && n < d * (kEach ? enough : enough - d)) {
          below_enough = d;
          return true;
        }
        largest = std::max(largest, d);
        return false;
      })) {
    return value({below_enough, n / below_enough});
  }
  // The least, which is also below `enough` whenever any value is.
  return largest == 0 ? bounds::kNever : value({largest, n / largest});
}

std::int64_t Knowledge::least_other_pair_wide(std::int64_t i, std::int64_t j) const {
  // The decompositions (s/3, 2s/3) and (s/5, 4s/5) of the sums far past any bound that a life
  // past the limit meets.
  PairFilter allowed;
  allowed.lowest = numbers_.lowest;
  allowed.equal = numbers_.equal;
  const bool each = each_;
  return least_over_wide_pairs(i, j, merge(factor(i), factor(j)), allowed,
                               [each](auto d, auto e) { return each ? e : d + e; });
}

template <bool kEach>
std::int64_t Knowledge::first_forced(std::int64_t s, Scratch& scratch) const {
  for (std::int64_t i = numbers_.lowest; i < s - i || (numbers_.equal && i == s - i); ++i) {
    if (forced_as<kEach>(i, s - i, scratch)) return i;
  }
  return 0;
}

template <bool kEach>
std::int64_t Knowledge::forced_member(std::int64_t s, Scratch& scratch, const FactorWindow* thirds,
                                      const FactorWindow* fifths) const {
  const std::int64_t lowest = numbers_.lowest;
  if (kEach && s > last_useful_sum_) return entering_forced_member(s, scratch);
  if (s % 2 == 0) {
    // rules::even_sum_fails; the five tests of puzzle.h still find the split
    // into two distinct primes by an exact walk.
    for (std::int64_t p = 3; p < s - p || (numbers_.equal && p == s - p); p += 2) {
      if (prime(p) && prime(s - p)) return p;
    }
    return first_forced<kEach>(s, scratch);
  }
  // Under the other numbers the small sums take the walk: the moves of a factor 2 below need
  // members of 2L and more, and from 3, (4, s - 4) with s - 4 composite has another pair with a
  // sum up to s but for (4, 9) (rules::least_allowed_power).
  if (!console_ && s < 8 * lowest) return first_forced<kEach>(s, scratch);
  const std::int64_t power = rules::least_allowed_power(lowest);
  if (rules::least_power_and_a_prime(s, lowest, [this](std::int64_t n) { return prime(n); })) {
    return power;
  }
  // rules::last_useful_sum: (s - p, p) with p the prime past half the bound.
  if (s > last_useful_sum_) return s - (last_useful_sum_ - lowest + 1);
  // Every other decomposition (i, j) has one even member. For even i >= 2L the
  // pair (i/2, 2j) is allowed unless i is small and s is past half the bound (its sum, or 2j,
  // past it): those few i are tried one by one.
  for (std::int64_t i = 2 * lowest;
       i < s - i && (kEach ? 2 * (s - i) > bound_ : i / 2 + 2 * (s - i) >= bound_); i += 2) {
    if (forced_as<kEach>(i, s - i, scratch)) return i;
  }
  // For even j the pair (2i, j/2) is another pair below the bound, unless
  // j = 2i or j = 4i (but for two equal members, which may be allowed), when the largest such
  // sum is below it.
  std::int64_t found = 0;
  const auto unhalvable = [this, s, &scratch, thirds, fifths, &found](std::int64_t i) {
    found = i;
    return forced_as<kEach>(i, s - i, scratch,
                            thirds != nullptr && thirds->holds(i) ? thirds : fifths);
  };
  if (numbers_.equal ? s % 3 == 0 && unhalvable(s / 3) : rules::any_unhalvable(s, unhalvable)) {
    return found;
  }
  // Beyond that (only at tiny bounds), every decomposition is tried.
  const bool every_halving_allowed =
      kEach ? s - 1 <= bound_ : rules::largest_halve_second_sum(s) < bound_;
  return every_halving_allowed ? 0 : first_forced<kEach>(s, scratch);
}

Factorization Knowledge::factor(std::int64_t n) const {
  if (n < kLookedUpEnd) return looked_up_factors(n);
  return factor_from(n, 0, Factorization());
}

Factorization Knowledge::factor(std::int64_t n, const FactorWindow* window) const {
  // The window gives the least odd factor of an odd number it holds, or 0
  // when that is past its primes (n is then prime).
  if (window == nullptr || n % 2 == 0 || !window->holds(n) || window->least(n) == 0) {
    return factor(n);
  }
  return factor_odd(n, window->least(n));
}

Factorization Knowledge::factor_from(std::int64_t n, std::size_t from, Factorization f) const {
  if (n == 1) return f;
  // The table stops below 2^31 + 128.
  if (n >= primes_covered_.load(std::memory_order_acquire)) return merge(f, factorize(n));
  return trial_factor_from(n, from, f, [this](std::int64_t m) { return prime(m); });
}

namespace {

// The smallest odd prime factor of every number below 2^16 (1 for powers of
// 2): the small members of decompositions, looked up instead of divided.
const std::vector<std::uint16_t>& small_least_odd_factors() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> least(1 << 16, 0);
    LeastFactors::sieve(0, 1 << 16, 1 << 16, LeastFactors::kOdd, least.data());
    for (std::size_t n = 1; n < least.size(); n *= 2) least[n] = 1;
    return least;
  }();
  return table;
}

}  // namespace

const std::vector<SmallEvenMember>& small_even_members() {
  static const std::vector<SmallEvenMember> table = [] {
    const std::vector<std::uint16_t>& least = small_least_odd_factors();
    std::vector<SmallEvenMember> members;
    for (std::uint32_t i = 6; i < (1 << 16); i += 2) {
      const int twos = __builtin_ctz(i);
      const std::uint32_t p = i >> twos;
      if (p > 1 && least[p] == p) {
        members.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(twos)});
      }
    }
    return members;
  }();
  return table;
}

std::int64_t Knowledge::least_odd_factor(std::int64_t n, const FactorWindow* window) const {
  if (n < (1 << 16)) return small_least_odd_factors()[static_cast<std::size_t>(n)];
  if (window != nullptr && window->holds(n)) {
    const std::uint32_t least = window->least(n);
    if (least != 0) return least;
  }
  while (n % 2 == 0) n /= 2;
  if (n < kLookedUpEnd)
    return n == 1 ? 1 : looked_up_least_odd_factor(static_cast<std::uint32_t>(n));
  if (n == 1 || prime(n)) return n;
  const std::vector<std::int32_t>& primes = small_primes();
  const std::vector<SmallDivisor>& divisors = small_divisors();
  for (std::size_t at = 1; at < primes.size(); ++at) {
    if (n <= UINT32_MAX ? divisors[at].divides(static_cast<std::uint32_t>(n))
                        : n % primes[at] == 0) {
      return primes[at];
    }
  }
  return factorize(n).prime[0];  // past 2^32: not met by the scan
}

Factorization Knowledge::factor_odd(std::int64_t n, std::int64_t q) const {
  Factorization f;
  f.add(q, divide_out(n, q));
  const std::vector<std::int32_t>& primes = small_primes();
  const auto past_q = std::upper_bound(primes.begin(), primes.end(), q) - primes.begin();
  return factor_from(n, static_cast<std::size_t>(past_q), f);
}

template <bool kEach>
bool Knowledge::condition2(std::int64_t i, std::int64_t j, Scratch& scratch) const {
  if (kEach && ((i + j) % 2 == 0 || i * j >= entering_floor_)) {
    return plain_condition2(i, j, scratch);
  }
  assert((i + j) % 2 == 1);
  // The members of these pairs are at least L.
  const auto allowed = [this](std::int64_t a, std::int64_t b) {
    return kEach ? std::max(a, b) <= bound_ : a + b < bound_;
  };
  // Only the other pairs with an odd sum can meet condition 1
  // (rules::EvenSplit; with a bound on each number, below the entering floor). Away from the
  // bound an odd sum meets condition 1 nine times in ten, so three pairs found without
  // factorising anything usually settle the answer.
  const rules::EvenSplit split = rules::split_even(i, j);
  const std::int64_t even = split.even;
  const std::int64_t odd = split.odd;
  const int t = split.twos;
  const std::int64_t k = split.k;
  // The whole power of 2 moves to the odd member: (k, 2^t odd).
  if (k > 1 && k != odd && allowed(k, odd << t) && condition1_as<kEach>(k + (odd << t), scratch)) {
    return false;
  }
  // The least factor q of the odd member moves to the even one: (q even, odd / q).
  const std::int64_t q = least_odd_factor(odd, nullptr);
  if (q != odd && allowed(even * q, narrow_quotient(odd, q)) &&
      condition1_as<kEach>(even * q + narrow_quotient(odd, q), scratch)) {
    return false;
  }
  // The least odd factor r of the even member moves to the odd one: (even / r, r odd).
  const std::int64_t r = k > 1 ? least_odd_factor(even, nullptr) : 1;
  if (r > 1 && narrow_quotient(even, r) >= numbers_.lowest &&
      allowed(narrow_quotient(even, r), odd * r) &&
      condition1_as<kEach>(narrow_quotient(even, r) + odd * r, scratch)) {
    return false;
  }
  std::vector<std::int64_t>& divisors = scratch.product_divisors;
  const Factorization odd_factors = factor_odd(odd, q);
  list_divisors(k > 1 ? merge(factor_odd(k, r), odd_factors) : odd_factors, divisors);
  PairFilter odd_sums;
  odd_sums.except = std::min(i, j);
  odd_sums.below = kEach ? bounds::kNever : bound_;
  odd_sums.twos = t;
  odd_sums.lowest = numbers_.lowest;
  odd_sums.equal = numbers_.equal;
  return !any_factor_pair(divisors, k * odd, odd_sums,
                          [this, &scratch](std::int64_t d, std::int64_t e) {
                            return (!kEach || e <= bound_) && condition1_as<kEach>(d + e, scratch);
                          });
}

bool Knowledge::plain_condition2(std::int64_t i, std::int64_t j, Scratch& scratch) const {
  std::vector<std::int64_t>& divisors = scratch.product_divisors;
  list_divisors(merge(factor(i), factor(j)), divisors);
  PairFilter others;
  others.except = std::min(i, j);
  others.lowest = numbers_.lowest;
  others.equal = numbers_.equal;
  return !any_factor_pair(divisors, i * j, others,
                          [this, &scratch](std::int64_t d, std::int64_t e) {
                            return allowed<true>(d, e) && condition1_as<true>(d + e, scratch);
                          });
}

int Knowledge::plain_passing(std::int64_t w, int& x, int& y, Scratch& scratch) const {
  int passing = 0;
  const std::int64_t last = numbers_.equal ? w / 2 : (w - 1) / 2;
  for (std::int64_t i = std::max<std::int64_t>(numbers_.lowest, w - (value_end_ - 1)); i <= last;
       ++i) {
    if (!condition2<true>(i, w - i, scratch)) continue;
    x = static_cast<int>(i);
    y = static_cast<int>(w - i);
    if (++passing == 2) break;
  }
  return passing;
}

std::uint64_t Knowledge::condition1_lanes(std::int64_t w0, int lanes, Scratch& scratch) const {
  const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
  if (w0 + 128 <= condition1_covered_.load(std::memory_order_acquire)) {
    return condition1_.lanes(w0) & all;
  }
  std::uint64_t meets = 0;
  for (int b = 0; b < lanes; ++b) meets |= std::uint64_t{condition1(w0 + 2 * b, scratch)} << b;
  return meets;
}

template <bool kEach>
std::uint64_t Knowledge::fail3(std::int64_t w0, std::uint64_t meets1) const {
  if (meets1 == 0 || w0 + 128 > primes_covered_.load(std::memory_order_acquire)) return 0;
  // A sum past the condition-1 table counts as meeting it: working it out would cost more than
  // leaving the lane to condition3().
  const std::int64_t covered = condition1_covered_.load(std::memory_order_acquire);
  // Past the entering floor, a pair of two even members may meet condition 1.
  if (kEach && (w0 + 126) * (w0 + 126) / 4 >= entering_floor_) return 0;
  const auto may_meet1 = [this, covered](std::int64_t a, std::int64_t b) {
    const std::int64_t s = a + b;
    return std::min(a, b) >= numbers_.lowest && (kEach ? std::max(a, b) <= bound_ : s < bound_) &&
           (s <= last_useful_sum_ ? s >= covered || condition1_.test(s) : kEach && entering(s));
  };
  return two_passing_lanes(
      w0, meets1, [this](std::int64_t n) { return primes_.lanes(n); }, may_meet1);
}

// Out of line, so that the lanes' walk is compiled into it.
std::uint64_t Knowledge::fail3_lanes(std::int64_t w0, std::uint64_t meets1) const {
  return each_ ? fail3<true>(w0, meets1) : fail3<false>(w0, meets1);
}

bool Knowledge::condition3(std::int64_t w, int& x, int& y, Scratch& scratch) const {
  return passing_decompositions(w, x, y, scratch) == 1;
}

template <bool kEach>
int Knowledge::passing(std::int64_t w, int& x, int& y, Scratch& scratch, Stages* stages) const {
  // With a bound on each number, the entering sums, and the sums of the tiny bounds whose
  // decompositions' products may have a pair of two even members that is entering and meets
  // condition 1, take the plain walk.
  if (kEach && (w > last_useful_sum_ || w * w / 4 >= entering_floor_)) {
    if (stages != nullptr) *stages = Stages();
    return plain_passing(w, x, y, scratch);
  }
  assert(w % 2 == 1);
  // The answer only asks whether exactly one decomposition passes, so the
  // decompositions are taken in the order that settles it soonest, each
  // exactly once, until the second that passes:
  // 1. those of a power of 2 and a prime (rules::always_passes_condition2):
  //    about one odd number in ten near w is prime, so two usually turn up
  //    among the thirty-odd powers of 2 at once;
  // 2. those of 2^t p and q, p != q odd primes, which two lookups decide
  //    (rules::two_odd_primes_pass_condition2), first with 2^t p below 2^16
  //    and w / 2 (those fail3_lanes() tries), then the others; they are most
  //    of the others that pass, and a walk over them leaves fewer than two
  //    for only a few hundred sums below 10^8, all small;
  // 3. every other decomposition, through its factor pairs.
  int passing = 0;
  auto passes = [&](std::int64_t i, std::int64_t j) {
    x = static_cast<int>(i);
    y = static_cast<int>(j);
    return ++passing == 2;
  };
  Stages untold;
  Stages& tally = stages != nullptr ? *stages : untold;
  tally = Stages();
  tally.second = Stages::kPowers;
  std::int64_t power = 4;
  for (; power < w - power; power *= 2) {
    if (prime(w - power) && passes(power, w - power)) return 2;
  }
  // The one power of 2 past w / 2, with a prime first member.
  if (power < w && w - power >= 3 && prime(w - power) && passes(w - power, power)) return 2;

  const auto meets1 = [this, &scratch](std::int64_t a, std::int64_t b) {
    return allowed<kEach>(a, b) && condition1_as<kEach>(a + b, scratch);
  };
  // Whether (i, j) is of the second kind, and if so whether it passes. Those
  // of the first kind are the ones whose even member is a power of 2 (2 itself
  // never: then w - 2 is prime and w fails condition 1).
  const auto two_odd_primes = [this, &meets1](std::int64_t i, std::int64_t j, bool& passes_2) {
    const rules::EvenSplit s = rules::split_even(i, j);
    if (!prime(s.odd)) return false;
    if (s.k == 1 || s.k == s.odd || !prime(s.k)) return false;
    passes_2 = rules::two_odd_primes_pass_condition2(s.power(), s.k, s.odd, meets1);
    return true;
  };
  bool passes_2 = false;
  tally.second = Stages::kSmallEven;
  for (const SmallEvenMember& even : small_even_members()) {
    const std::int64_t i = even.value;
    if (i >= w - i) break;
    if (two_odd_primes(i, w - i, passes_2) && passes_2 && passes(i, w - i)) return 2;
  }
  tally.second = Stages::kRules;
  for (const std::int64_t i : small_primes()) {
    if (i >= w - i) break;
    if (i == 2) continue;
    if (two_odd_primes(i, w - i, passes_2) && passes_2 && passes(i, w - i)) return 2;
  }
  for (std::int64_t i = 1 << 16; i < w - i; ++i) {
    if (two_odd_primes(i, w - i, passes_2) && passes_2 && passes(i, w - i)) return 2;
  }
  tally.second = Stages::kFactors;
  const auto is_prime_here = [this](std::int64_t n) { return prime(n); };
  for (std::int64_t i = numbers_.lowest; i < w - i; ++i) {
    const std::int64_t j = w - i;
    if (rules::always_passes_condition2(i, j, is_prime_here) || two_odd_primes(i, j, passes_2)) {
      continue;
    }
    ++tally.factorised;
    if (condition2<kEach>(i, j, scratch) && passes(i, j)) return 2;
  }
  tally.second = Stages::kNone;
  // With exactly one, x and y hold it, whichever walk found it.
  return passing;
}

// Both kinds of bound, for the questions the header hands to them.
template std::int64_t Knowledge::least_other_pair<false>(std::int64_t, std::int64_t, std::int64_t,
                                                         Scratch&, const FactorWindow*) const;
template std::int64_t Knowledge::least_other_pair<true>(std::int64_t, std::int64_t, std::int64_t,
                                                        Scratch&, const FactorWindow*) const;
template std::int64_t Knowledge::forced_member<false>(std::int64_t, Scratch&, const FactorWindow*,
                                                      const FactorWindow*) const;
template std::int64_t Knowledge::forced_member<true>(std::int64_t, Scratch&, const FactorWindow*,
                                                     const FactorWindow*) const;
template bool Knowledge::condition2<false>(std::int64_t, std::int64_t, Scratch&) const;
template bool Knowledge::condition2<true>(std::int64_t, std::int64_t, Scratch&) const;
template int Knowledge::passing<false>(std::int64_t, int&, int&, Scratch&, Stages*) const;
template int Knowledge::passing<true>(std::int64_t, int&, int&, Scratch&, Stages*) const;
