// The decompositions (2^t k, o) of one sum without a bound, power of 2 by power of 2: the other
// pair (k, 2^t o) of each sieved in batches, then what is left decided one decomposition at a time.
#include "unbounded_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "least_factors.h"
#include "numbers.h"

namespace {

// Whether condition 1 of the odd sum s > 200 is proved by small factors alone,
// without a primality test: then unbounded_condition1 holds too.
bool condition1_at_a_glance(std::int64_t s, const Numbers& numbers) {
  if (numbers.lowest == 2) return has_small_odd_factor(s - 2);
  return has_small_odd_factor(s - 4) && (s % 3 != 0 || has_small_odd_factor(s / 3));
}

// Condition 2 for the decomposition (2^t k, o) of an odd sum, k > 1 odd, with
// nothing known: the two other pairs that need no factorisation, (k, 2^t o)
// and (2^t, k o), are tried first, at a glance, and only then by primality
// tests.
bool condition2_with_odd_part(std::int64_t t, std::int64_t k, std::int64_t o,
                              const Numbers& numbers, UnboundedScratch& scratch) {
  const std::int64_t moved = k + (o << t);                    // (k, 2^t o)
  const std::int64_t split = (std::int64_t{1} << t) + k * o;  // (2^t, k o)
  const bool split_allowed = (std::int64_t{1} << t) >= numbers.lowest;
  // With k = o, (k, 2^t o) is the decomposition itself.
  const bool moved_other = k != o;
  if (moved_other && moved > 200 && condition1_at_a_glance(moved, numbers)) return false;
  if (split_allowed && split > 200 && condition1_at_a_glance(split, numbers)) return false;
  if (moved_other && unbounded_condition1(moved, numbers)) return false;
  if (split_allowed && unbounded_condition1(split, numbers)) return false;
  return unbounded_condition2(k << t, o, numbers, scratch);
}

// Whether a factor pair of 2^t k o other than the decomposition (2^t k, o)
// itself, (k, 2^t o) and (2^t, k o) has a sum meeting condition 1. Those with
// an odd sum are (2^t a, k o / a) for the divisors a of k o; a = k is the
// decomposition, a = o is (k, 2^t o), a = 1 is (2^t, k o), and a = k o leaves
// 1, below every lowest number. Every other one is allowed: both members are
// at least 3 and one is even, the other odd.
bool another_pair_meets_condition1(std::int64_t t, std::int64_t k, std::int64_t o,
                                   const Numbers& numbers, std::vector<std::int64_t>& divisors) {
  const std::int64_t m = k * o;
  list_divisors(merge(factorize(k), factorize(o)), divisors);
  for (const std::int64_t a : divisors) {
    if (a == 1 || a == k || a == o || a == m) continue;
    if (unbounded_condition1((a << t) + m / a, numbers)) return true;
  }
  return false;
}

// The odd prime p = 3 ... 59 least among those dividing n, or 0 when none of
// them does (or n is too large to tell here).
std::int64_t least_small_factor(std::int64_t n) {
  if (n >= (std::int64_t{1} << 32)) return 0;
  const std::vector<std::int32_t>& primes = small_primes();
  const std::vector<SmallDivisor>& divisors = small_divisors();
  for (std::size_t j = 1; primes[j] <= 59; ++j) {
    if (divisors[j].divides(static_cast<std::uint32_t>(n))) return primes[j];
  }
  return 0;
}

// Whether a pair (2^t q, k o / q) of 2^t k o, for a small prime q that
// divides k or o without being either, has a sum that meets condition 1 at a
// glance: a quick proof that (2^t k, o) fails condition 2.
bool small_pair_meets_condition1(std::int64_t t, std::int64_t k, std::int64_t o,
                                 const Numbers& numbers) {
  for (const std::int64_t n : {k, o}) {
    const std::int64_t q = least_small_factor(n);
    if (q == 0 || q == k || q == o) continue;
    const std::int64_t sum = (q << t) + k * o / q;
    if (sum > 200 && condition1_at_a_glance(sum, numbers)) return true;
  }
  return false;
}

// Condition 2 for the decomposition (2^t k, o), k > 1 odd and k != o, which
// the sieves did not show to fail it; with moved_settled, they showed that
// the sum of (k, 2^t o) does not meet condition 1. Quick proofs first, then
// primality tests and factorisations.
bool survivor_passes(std::int64_t t, std::int64_t k, std::int64_t o, const Numbers& numbers,
                     bool moved_settled, UnboundedScratch& scratch) {
  const std::int64_t moved = k + (o << t);
  if (!moved_settled && moved > 200 && condition1_at_a_glance(moved, numbers)) return false;
  const std::int64_t power = std::int64_t{1} << t;
  const bool split_allowed = power >= numbers.lowest;
  const std::int64_t split = power + k * o;
  // From 3 with 2^t = 4, the sum of (4, k o) less 4 is k o, composite, so
  // condition 1 of it hangs on its being 3 times a prime alone.
  const bool split_composite_less_4 = power == 4 && numbers.lowest == 3;
  if (split_composite_less_4) {
    if (split % 3 != 0 || !is_prime(split / 3)) return false;
  } else if (split_allowed && split > 200 && condition1_at_a_glance(split, numbers)) {
    return false;
  }
  if (small_pair_meets_condition1(t, k, o, numbers)) return false;
  if (!moved_settled && unbounded_condition1(moved, numbers)) return false;
  if (split_allowed && !split_composite_less_4 && unbounded_condition1(split, numbers)) {
    return false;
  }
  return !another_pair_meets_condition1(t, k, o, numbers, scratch.divisors);
}

// The inverse of a modulo the odd prime p, for a not a multiple of p.
std::int64_t inverse_mod(std::int64_t a, std::int64_t p) {
  std::int64_t r0 = p;
  std::int64_t r1 = a % p;
  std::int64_t s0 = 0;
  std::int64_t s1 = 1;
  while (r1 != 0) {
    const std::int64_t q = r0 / r1;
    std::swap(r0, r1);
    r1 -= q * r0;
    std::swap(s0, s1);
    s1 -= q * s0;
  }
  return s0 < 0 ? s0 + p : s0;
}

// The powers of 2 for which the sieves' inverses are tabled: every one that
// leaves enough k's to sieve (2^t <= w / 128) for the sums below 2^31.
constexpr std::int64_t kTabledPowers = 24;

// For 1 <= t <= kTabledPowers and each odd prime p = small_primes()[j]: the
// inverse modulo p of 2 (4^t - 1), 0 when p divides it, and of 2^(t+1), at
// (t - 1) * width + j. One division-free look-up each instead of Euclid's
// algorithm for every sum.
struct Inverses {
  std::size_t width = 0;
  std::vector<std::uint16_t> step;
  std::vector<std::uint16_t> double_power;

  const std::uint16_t* step_row(std::int64_t t) const {
    return t <= kTabledPowers ? step.data() + static_cast<std::size_t>(t - 1) * width : nullptr;
  }
  const std::uint16_t* double_power_row(std::int64_t t) const {
    return t <= kTabledPowers ? double_power.data() + static_cast<std::size_t>(t - 1) * width
                              : nullptr;
  }
};
const Inverses& inverses() {
  static const Inverses table = [] {
    const std::vector<std::int32_t>& primes = small_primes();
    Inverses made;
    made.width = primes.size();
    made.step.assign(static_cast<std::size_t>(kTabledPowers) * made.width, 0);
    made.double_power.assign(made.step.size(), 0);
    for (std::size_t j = 1; j < primes.size(); ++j) {
      const std::int64_t p = primes[j];
      const std::int64_t half = (p + 1) / 2;
      std::int64_t four = 1;     // 4^t mod p
      std::int64_t over = half;  // 1 / 2^(t+1) mod p
      for (std::int64_t t = 1; t <= kTabledPowers; ++t) {
        four = four * 4 % p;
        over = over * half % p;
        const std::int64_t step = 2 * (four + p - 1) % p;
        const std::size_t at = static_cast<std::size_t>(t - 1) * made.width + j;
        made.step[at] = static_cast<std::uint16_t>(step == 0 ? 0 : inverse_mod(step, p));
        made.double_power[at] = static_cast<std::uint16_t>(over);
      }
    }
    return made;
  }();
  return table;
}

// The largest prime whose square roots are tabled, the largest of the
// quadratic sieve: past it, its marks no longer pay for themselves.
constexpr std::int64_t kLargestRooted = 251;

// A square root of x modulo the odd prime p <= kLargestRooted, or -1 when x
// is no square modulo p.
std::int64_t square_root_mod(std::int64_t x, std::int64_t p) {
  // For each prime, p entries from its offset: the root r <= (p - 1) / 2 of
  // each residue, or 0xFFFF.
  struct Roots {
    std::vector<std::uint32_t> offset = std::vector<std::uint32_t>(kLargestRooted + 1, 0);
    std::vector<std::uint16_t> root;
  };
  static const Roots roots = [] {
    Roots made;
    for (const std::int32_t q : small_primes()) {
      if (q == 2) continue;
      if (q > kLargestRooted) break;
      made.offset[static_cast<std::size_t>(q)] = static_cast<std::uint32_t>(made.root.size());
      made.root.resize(made.root.size() + static_cast<std::size_t>(q), 0xFFFF);
      for (std::int32_t r = (q - 1) / 2; r >= 0; --r) {
        made.root[made.offset[static_cast<std::size_t>(q)] + static_cast<std::size_t>(r * r % q)] =
            static_cast<std::uint16_t>(r);
      }
    }
    return made;
  }();
  const std::uint16_t r =
      roots.root[roots.offset[static_cast<std::size_t>(p)] + static_cast<std::size_t>(x)];
  return r == 0xFFFF ? -1 : r;
}

// How many k's are sieved at a time: their flags stay in the first-level cache.
constexpr std::int64_t kStretch = std::int64_t{1} << 15;

}  // namespace

void UnboundedScratch::Marks::linear(std::int64_t top, std::int64_t t, std::int64_t scale,
                                     std::int64_t largest) {
  every_ = false;
  roots_.clear();
  const std::int64_t step = 2 * ((std::int64_t{1} << (2 * t)) - 1) / scale;
  const std::vector<std::int32_t>& primes = small_primes();
  const std::uint16_t* inverse = inverses().step_row(t);
  for (std::size_t j = 1; j < primes.size() && primes[j] <= largest; ++j) {
    const std::int64_t p = primes[j];
    const std::int64_t s = step % p;
    const std::int64_t v = top % p;
    if (s == 0) {
      every_ = every_ || v == 0;  // p divides every value or none
    } else if (inverse != nullptr && p != 3) {
      // 1 / (2 (4^t - 1) / scale) = scale / (2 (4^t - 1)).
      add(p, v * (inverse[j] * scale % p) % p);
    } else {
      add(p, v * inverse_mod(s, p) % p);
    }
  }
}

void UnboundedScratch::Marks::quadratic(std::int64_t t, std::int64_t w, std::int64_t e,
                                        std::int64_t smallest, std::int64_t largest) {
  every_ = false;
  roots_.clear();
  const std::vector<std::int32_t>& primes = small_primes();
  const std::uint16_t* inverse = inverses().double_power_row(t);
  for (std::size_t j = 1; j < primes.size() && primes[j] <= std::min(largest, kLargestRooted);
       ++j) {
    const std::int64_t p = primes[j];
    if (p < smallest) continue;
    const std::int64_t lead = (std::int64_t{1} << t) % p;
    const std::int64_t wp = w % p;
    const std::int64_t ep = (e % p + p) % p;
    const std::int64_t r = square_root_mod((wp * wp + 4 * lead * ep) % p, p);
    if (r < 0) continue;
    const std::int64_t half = (p + 1) / 2;
    const std::int64_t over = inverse != nullptr ? inverse[j] : inverse_mod(2 * lead, p);
    // i = (k - 3) / 2 modulo p.
    add(p, ((wp + r) * over % p + p - 3) % p * half % p);
    if (r != 0) add(p, ((wp + p - r) * over % p + p - 3) % p * half % p);
  }
}

void UnboundedScratch::Marks::every() {
  every_ = true;
  roots_.clear();
}

void UnboundedScratch::Marks::mark(std::uint8_t* marked, std::uint8_t bit, std::int64_t size) {
  if (every_) {
    for (std::int64_t i = 0; i < size; ++i) marked[i] |= bit;
    return;
  }
  for (Root& root : roots_) {
    std::int64_t i = root.next;
    for (; i < size; i += root.prime) marked[i] |= bit;
    root.next = static_cast<std::uint32_t>(i - size);
  }
}

void UnboundedScratch::Marks::add(std::int64_t p, std::int64_t first) {
  roots_.push_back(Root{static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(first)});
}

namespace {

// What the flags of a k hold: which primes' marks it has.
enum : std::uint8_t {
  kMovedLess = 1,   // v = (sum of (k, 2^t o)) - c has a small factor
  kMovedThird = 2,  // u = (sum of (k, 2^t o)) / 3 has a small factor
  kSplitLess = 4,   // (sum of (2^t, k o)) - c has a small factor
  kSplitThree = 8,  // 3 divides the sum of (2^t, k o)
};

// The walk of one sum's decompositions (2^t k, o), counting those that pass.
class Walk {
 public:
  Walk(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x, std::int64_t& y,
       UnboundedScratch& scratch)
      : w_(w),
        numbers_(numbers),
        shift_(numbers.lowest == 2 ? 2 : 4),
        most_(most),
        x_(x),
        y_(y),
        scratch_(scratch) {}

  int run() {
    // From 2, every (2k, o) fails: (2, k o) is another pair, k o is
    // composite, so its sum 2 + k o meets condition 1.
    for (std::int64_t t = numbers_.lowest == 2 ? 2 : 1;
         (std::int64_t{3} << t) <= w_ - numbers_.lowest; ++t) {
      std::int64_t last = (w_ - numbers_.lowest) >> t;
      if (last % 2 == 0) --last;
      if (power(t, last)) break;
    }
    return passing_;
  }

 private:
  // Counts (2^t k, o) as passing; true when the count has reached most.
  bool found(std::int64_t t, std::int64_t k) {
    const std::int64_t even = k << t;
    const std::int64_t odd = w_ - even;
    x_ = std::min(even, odd);
    y_ = std::max(even, odd);
    return ++passing_ >= most_;
  }

  // The decompositions (2^t k, o) with odd k from `from` to `last`, one at a time.
  bool one_by_one(std::int64_t t, std::int64_t from, std::int64_t last) {
    for (std::int64_t k = from; k <= last; k += 2) {
      if (condition2_with_odd_part(t, k, w_ - (k << t), numbers_, scratch_) && found(t, k))
        return true;
    }
    return false;
  }

  // The sum of (2^t, k o) for the decomposition (2^t k, o).
  std::int64_t split_sum(std::int64_t t, std::int64_t k) const {
    return (std::int64_t{1} << t) + k * (w_ - (k << t));
  }

  // The decompositions (2^t k, o), odd k from 3 to last; true when the count
  // has reached most.
  bool power(std::int64_t t, std::int64_t last) {
    const std::int64_t count = (last - 3) / 2 + 1;
    // Few k's, or 4^t and 2^t w past 64 bits (for sums far above 2^31).
    if (count < 64 || 2 * t >= 62 || w_ > (INT64_MAX >> (t + 1))) return one_by_one(t, 3, last);
    // The sum of (k, 2^t o) is 2^t w - (4^t - 1) k: condition 1 of it hinges
    // on v(k) = 2^t w - c - (4^t - 1) k being composite, c = 2 from 2 and 4
    // from 3. As k steps by 2, v steps down by d = 2 (4^t - 1). So the k for
    // which an odd prime p divides v form one class modulo p (every k, or
    // none, when p divides 4^t - 1).
    const std::int64_t slope = (std::int64_t{1} << (2 * t)) - 1;
    const std::int64_t top = (w_ << t) - shift_ - 3 * slope;  // v(3)
    // From 3, condition 1 also asks that s / 3 not be prime when 3 divides
    // the sum s; here s = 2^t w - (4^t - 1) k, and 3 divides 4^t - 1, so 3
    // divides every such sum or none, as it divides w or not. When it does,
    // u(k) = s / 3 = 2^t (w / 3) - ((4^t - 1) / 3) k must be composite too.
    const bool thirds = numbers_.lowest == 3 && w_ % 3 == 0;
    const std::int64_t third_top = thirds ? ((w_ / 3) << t) - slope : 0;  // u(3)
    // The primes used: up to the square root of v(3) (and u(3) < v(3)), when
    // that is not too many for the k's to walk, since then an unmarked k
    // shows v or u prime, and so a sum that fails condition 1, at once.
    const std::int64_t root = square_root(top);
    const std::int64_t largest = std::min<std::int64_t>({root, count, small_primes().back()});
    // A prime p marks v only where v > p: the k's are taken while v(k) (and
    // u(k)) stays above the largest prime, the rest one at a time.
    if (top <= largest || (thirds && third_top <= largest)) return one_by_one(t, 3, last);
    std::int64_t batch_last = std::min(last, (top - largest - 1) / slope / 2 * 2 + 3);
    if (thirds) {
      batch_last = std::min(batch_last, (third_top - largest - 1) / (slope / 3) / 2 * 2 + 3);
    }
    const bool settled = largest >= root;
    const std::int64_t batch_count = (batch_last - 3) / 2 + 1;
    scratch_.moved_less.linear(top, t, 1, largest);
    if (thirds) scratch_.moved_third.linear(third_top, t, 3, largest);

    // The sum of (2^t, k o) is -2^t k^2 + w k + 2^t, and the pair is allowed
    // when 2^t is at least the lowest number. Its value less c is sieved by
    // the primes up to split_largest; from 3, the sum itself by 3 too, for
    // condition 1 of a sum s that 3 does not divide needs no more than s - 4
    // composite. A prime marks only values above it: the sum is least at one
    // end of the k's, its graph being a parabola opening down.
    const std::int64_t split_largest = std::min<std::int64_t>(kLargestRooted, count / 4);
    const bool split_sieved =
        (std::int64_t{1} << t) >= numbers_.lowest && split_largest >= 59 &&
        std::min(split_sum(t, 3), split_sum(t, batch_last)) > split_largest + shift_;
    if (split_sieved) {
      const std::int64_t e = (std::int64_t{1} << t) - shift_;
      // From 3 with 2^t = 4 the sum less 4 is k o, composite.
      if (e == 0) {
        scratch_.split_less.every();
      } else {
        scratch_.split_less.quadratic(t, w_, e, 3, split_largest);
      }
      if (numbers_.lowest == 3) scratch_.split_three.quadratic(t, w_, std::int64_t{1} << t, 3, 3);
    }
    // Which flags prove that the decomposition fails: the sum of (k, 2^t o)
    // meets condition 1, or that of (2^t, k o). Worked out on eight flags at
    // once, in bit 0 of each byte: no bit from a neighbouring byte reaches it
    // through the shifts, which move bits down by less than a byte.
    const std::uint64_t moved_third_mask = thirds ? 0 : ~std::uint64_t{0};
    const std::uint64_t split_mask = split_sieved ? ~std::uint64_t{0} : 0;
    const std::uint64_t three_mask = numbers_.lowest == 3 ? ~std::uint64_t{0} : 0;
    auto alive = [&](std::uint64_t f) {
      const std::uint64_t moved = f & ((f >> 1) | moved_third_mask);
      const std::uint64_t split = (f >> 2) & split_mask & ~(f >> 3 & three_mask);
      return ~(moved | split) & UINT64_C(0x0101010101010101);
    };
    // The index of k = o = w / (2^t + 1), if that is a whole number (odd, as w is).
    const std::int64_t same =
        w_ % ((std::int64_t{1} << t) + 1) == 0 ? w_ / ((std::int64_t{1} << t) + 1) : 0;
    const std::int64_t same_index = same >= 3 ? (same - 3) / 2 : -1;

    std::vector<std::uint8_t>& flags = scratch_.flags;
    // Eight more, all set, to end the last group of eight: they always fail.
    flags.resize(static_cast<std::size_t>(kStretch + 8));
    for (std::int64_t begin = 0; begin < batch_count; begin += kStretch) {
      const std::int64_t size = std::min(kStretch, batch_count - begin);
      std::uint8_t* const first = flags.data();
      const auto filled = static_cast<std::size_t>(size);
      std::fill(first, first + filled, std::uint8_t{0});
      std::fill(first + filled, first + filled + 8, std::uint8_t{0xFF});
      scratch_.moved_less.mark(flags.data(), kMovedLess, size);
      if (thirds) scratch_.moved_third.mark(flags.data(), kMovedThird, size);
      if (split_sieved) {
        scratch_.split_less.mark(flags.data(), kSplitLess, size);
        if (numbers_.lowest == 3) scratch_.split_three.mark(flags.data(), kSplitThree, size);
      }
      // With k = o, (k, 2^t o) is the decomposition itself and proves nothing.
      const std::int64_t at = same_index - begin;
      if (at >= 0 && at < size) flags[static_cast<std::size_t>(at)] = 0;
      for (std::int64_t group = 0; group < size; group += 8) {
        std::uint64_t f = 0;
        std::memcpy(&f, flags.data() + group, sizeof f);
        for (std::uint64_t left = alive(f); left != 0; left &= left - 1) {
          const std::int64_t i = group + __builtin_ctzll(left) / 8;
          const std::int64_t k = 3 + 2 * (begin + i);
          const std::int64_t o = w_ - (k << t);
          const bool passes = k == o ? condition2_with_odd_part(t, k, o, numbers_, scratch_)
                                     : survivor_passes(t, k, o, numbers_, settled, scratch_);
          if (passes && found(t, k)) return true;
        }
      }
    }
    return one_by_one(t, batch_last + 2, last);
  }

  std::int64_t w_;
  Numbers numbers_;
  std::int64_t shift_;  // c: condition 1 of an odd sum s hinges on s - c
  int most_;
  std::int64_t& x_;
  std::int64_t& y_;
  UnboundedScratch& scratch_;
  int passing_ = 0;
};

}  // namespace

int passing_with_odd_part(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                          std::int64_t& y, UnboundedScratch& scratch) {
  return Walk(w, numbers, most, x, y, scratch).run();
}
