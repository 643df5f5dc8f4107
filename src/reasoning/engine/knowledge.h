// What the students can deduce for one bound: conditions 1 to 3 by arithmetic, with tables.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bounds.h"
#include "least_factors.h"
#include "numbers.h"
#include "stable.h"

// One bit for each odd number below a limit, written chunk by chunk. Holds
// no memory until allocate().
class OddBits {
 public:
  // Makes room for the odd numbers below limit, once.
  void allocate(std::int64_t limit);
  // For 0 <= n < limit: the tables stop below 2^31 + 128, so n / 2 fits in 32 bits.
  bool test(std::int64_t n) const {
    const auto k = static_cast<std::uint32_t>(n >> 1);
    return (words_[k >> 6] >> (k & 63)) & 1;
  }
  // The bits of the 64 odd numbers from the odd n on, the one of n lowest;
  // every one of them must be below the limit.
  std::uint64_t lanes(std::int64_t n) const {
    const auto k = static_cast<std::uint32_t>(n >> 1);
    const std::uint64_t* at = words_.get() + (k >> 6);
    const unsigned shift = k & 63;
    return shift == 0 ? at[0] : (at[0] >> shift) | (at[1] << (64 - shift));
  }
  std::uint64_t* words() { return words_.get(); }

 private:
  // Left uninitialised: pages no chunk has reached cost no memory.
  std::unique_ptr<std::uint64_t[]> words_;
};

// Runs every job of a list, possibly side by side, and returns once all have
// ended; it may move the jobs out of the list.
using SideBySide = std::function<void(std::vector<std::function<void()>>& jobs)>;

// Runs the jobs one after another on the calling thread.
void one_after_another(std::vector<std::function<void()>>& jobs);

// The smallest odd prime factor of every number in [lo, hi) that has one up
// to the square root of hi - 1, and 0 for the others (whose odd part is then
// 1 or a prime): the first members s / 3 and s / 5 of the decompositions that
// condition 1 checks exactly, for a slice of the sums its table fills.
class FactorWindow : public LeastFactors {
 public:
  FactorWindow(std::int64_t lo, std::int64_t hi)
      : LeastFactors(lo, hi, square_root(hi - 1), LeastFactors::kOdd) {}
};

// The answers of the three conditions for one value of the bound, through the arithmetic of
// decompositions and factor pairs (the facts of rules.h), under a statement with a bound B on the
// sum (the console's numbers, from L = 2 and distinct, or from 3, or with equal numbers allowed)
// or with a bound M on each number, with each shortcut asking the least number, the equal members
// and the kind of bound where it needs them.
// The five tests of puzzle.h are answered through this class too; the
// exhaustive walks over candidate pairs that define them live on in the tests
// (tests/plain.cpp), which compare every answer with them.
//
// A pair is measured against the bound by its value: its sum with a bound on the sum (allowed
// below B), its larger member with a bound on each number (allowed up to M). Every other pair of a
// product is measured so, and the other pair of least value is the one with the largest smaller
// member under both.
//
// Every sum past p + L - 1, with p the smallest prime with 2p past the largest member, fails
// condition 1 (rules::last_useful_sum), so the scan only meets numbers below p + L, whose
// decompositions the bound all allows under both kinds. With a bound M on each number the sums
// from M + L on are entering: their decompositions start past L. Most of them fail all the same,
// through (s - p, p) up to p + M and (s - q, q) up to q + M, q the largest prime up to M; the few
// others (past q + M, and 2p and 2q) are worked out at construction, and condition 3 of those
// that meet condition 1 takes the plain walk.
// Below a limit that fill_tables() raises chunk by chunk, primality and
// condition 1 of odd numbers are read from two bit tables; past it they are
// worked out afresh.
// The tables take no memory until the first fill, so a knowledge that only
// answers direct questions stays small. Reading is safe from any thread while
// one other thread fills chunks past the filled ones.
class Knowledge {
 public:
  // The divisor lists the questions below walk, kept by whoever asks many of them (a block of
  // sums, a chunk of a table, an explanation) and passed to each, so that once they have grown a
  // question allocates nothing; one asker on one thread at a time. Two, because condition 2 works
  // out condition 1 (and so other factor pairs) while it walks its own list. The forms of the
  // questions without one make their own, for questions asked apart.
  struct Scratch {
    std::vector<std::int64_t> pair_divisors;
    std::vector<std::int64_t> product_divisors;
  };

  // For the pairs of `numbers` whose sum is below bound (kSum) or whose members are at most bound
  // (kEach): the console's, from 2 and distinct with a bound on the sum, by default.
  explicit Knowledge(int bound, Numbers numbers = Numbers(), BoundKind kind = BoundKind::kSum);
  Knowledge(const Knowledge&) = delete;
  Knowledge& operator=(const Knowledge&) = delete;

  int bound() const { return bound_; }
  const Numbers& numbers() const { return numbers_; }
  BoundKind kind() const { return each_ ? BoundKind::kEach : BoundKind::kSum; }
  // The least sum with a decomposition: 2L + 1, or 2L with equal numbers.
  std::int64_t smallest_sum() const { return smallest_sum_; }
  // The largest: B - 1, or 2M - 1 (2M with equal numbers).
  std::int64_t largest_sum() const { return largest_sum_; }
  // p + L - 1: every sum past it fails condition 1, but the entering ones below.
  std::int64_t last_useful_sum() const { return last_useful_sum_; }
  // With a bound on each number, the sums past last_useful_sum() that meet condition 1,
  // ascending; none with a bound on the sum.
  const std::vector<std::int64_t>& entering_sums() const { return entering_; }

  // Whether the bound allows the pair of members a and b, in either order, from L on.
  bool allows(std::int64_t a, std::int64_t b) const {
    return each_ ? allowed<true>(a, b) : allowed<false>(a, b);
  }
  // A pair is allowed when its value (its sum, or its larger member with a bound on each number)
  // is below this: B, or M + 1.
  std::int64_t value_end() const { return value_end_; }

  // The tables: numbers in chunk c are [c * kChunk, (c + 1) * kChunk).
  static constexpr std::int64_t kChunk = std::int64_t{1} << 21;
  // How many chunks reach every number the scan can meet.
  std::int64_t chunks() const { return chunks_; }
  // The tables hold the numbers below this; the last chunk stops there.
  std::int64_t table_end() const { return table_end_; }
  // Fills both tables for every chunk below `chunks` (at most chunks()) not
  // yet filled; the jobs of each table run through side_by_side. Never
  // shrinks the tables; one thread at a time.
  void fill_tables(std::int64_t chunks, const SideBySide& side_by_side = one_after_another);
  // How many chunks of both tables are filled.
  std::int64_t filled_chunks() const { return filled_.load(std::memory_order_acquire); }
  // Fills the primality alone for every chunk below `chunks` (at most chunks()), ahead of
  // condition 1; the same thread as fill_tables().
  void fill_primes(std::int64_t chunks, const SideBySide& side_by_side = one_after_another);

  // Whether n is prime.
  bool prime(std::int64_t n) const {
    if (n < primes_covered_.load(std::memory_order_acquire)) {
      return n == 2 || ((n & 1) && primes_.test(n));
    }
    return is_prime(n);
  }

  // Whether the allowed candidate pair (i, j) (L <= i < j, or i <= j with equal numbers) would
  // tell P the pair at once: both members prime, or i * j has no other allowed factor pair.
  // window, when given, may hold i or j.
  bool forced(std::int64_t i, std::int64_t j, Scratch& scratch,
              const FactorWindow* window = nullptr) const {
    return each_ ? forced_as<true>(i, j, scratch, window) : forced_as<false>(i, j, scratch, window);
  }

  // m(i, j): the least value (see above) of a factor pair of i * j other than (i, j) from L on,
  // or bounds::kNever when there is none; (i, j) is forced exactly when both members are prime or
  // the value end is at most m(i, j). Any other pair's value found below `enough` is answered at
  // once instead; with 0, the exact least is worked out from the divisors alone. Values past
  // every 64-bit bound are answered as bounds::kPast64Bits.
  // window, when given, may hold i or j.
  std::int64_t least_other_pair_value(std::int64_t i, std::int64_t j, std::int64_t enough,
                                      Scratch& scratch,
                                      const FactorWindow* window = nullptr) const {
    return each_ ? least_other_pair<true>(i, j, enough, scratch, window)
                 : least_other_pair<false>(i, j, enough, scratch, window);
  }
  std::int64_t least_other_pair_value(std::int64_t i, std::int64_t j, std::int64_t enough) const {
    Scratch scratch;
    return least_other_pair_value(i, j, enough, scratch);
  }
  // The least bound at which i * j has another allowed pair than (i, j), from m(i, j): a pair
  // (d, e) is allowed from d + e + 1 on with a bound on the sum, from e on with one on each
  // number; bounds::kNever or bounds::kPast64Bits as m(i, j) is.
  std::int64_t other_pair_bound(std::int64_t i, std::int64_t j, Scratch& scratch) const {
    return each_ ? other_pair_bound_as<true>(i, j, scratch)
                 : other_pair_bound_as<false>(i, j, scratch);
  }

  // Condition 1 for a sum s < B: s has a decomposition and none is forced (a sum with only one
  // has it forced). Every even sum fails (rules::even_sum_fails), and so does every sum past
  // p + L - 1 (rules::last_useful_sum).
  bool condition1(std::int64_t s, Scratch& scratch) const {
    return each_ ? condition1_as<true>(s, scratch) : condition1_as<false>(s, scratch);
  }
  bool condition1(std::int64_t s) const {
    Scratch scratch;
    return condition1(s, scratch);
  }

  // condition1() and other_pair_bound() for a caller that knows the kind of bound at compile time
  // (kEach: a bound on each number), which must be this knowledge's own: the map's thresholds ask
  // them in their hottest loops.
  template <bool kEach>
  bool condition1_as(std::int64_t s, Scratch& scratch) const {
    if (s > last_useful_sum_ || s < smallest_sum_) {
      return kEach && s > last_useful_sum_ && entering(s);
    }
    if ((s & 1) && s < condition1_covered_.load(std::memory_order_acquire)) {
      return condition1_.test(s);
    }
    return work_out_condition1<kEach>(s, scratch);
  }
  template <bool kEach>
  std::int64_t other_pair_bound_as(std::int64_t i, std::int64_t j, Scratch& scratch) const {
    const std::int64_t m = least_other_pair<kEach>(i, j, 0, scratch, nullptr);
    return m >= bounds::kPast64Bits || kEach ? m : m + 1;
  }

  // For a sum 5 <= s < B: the first member of a forced decomposition of s,
  // found through the shortcuts of rules.h, or 0 when none is, so that s
  // meets condition 1. An explanation shows that decomposition as the witness.
  // thirds and fifths, when given, may hold s / 3 and s / 5.
  std::int64_t forced_first_member(std::int64_t s, Scratch& scratch,
                                   const FactorWindow* thirds = nullptr,
                                   const FactorWindow* fifths = nullptr) const {
    return each_ ? forced_member<true>(s, scratch, thirds, fifths)
                 : forced_member<false>(s, scratch, thirds, fifths);
  }

  // Of the odd sums w0 + 2b, b < lanes <= 64, those that meet condition 1, as
  // the bits b.
  std::uint64_t condition1_lanes(std::int64_t w0, int lanes, Scratch& scratch) const;
  // Of the odd sums w0 + 2b among the bits of meets1 (sums that meet
  // condition 1), some of those with two decompositions that pass condition 2,
  // so that condition 3 fails, as the bits b: the ones found among the
  // decompositions (2^k, prime) and (2^t p, prime) with a small 2^t p, for all
  // 64 sums at once; nearly all of them where the tables cover every number
  // asked about, none elsewhere. The rest are left to condition3().
  std::uint64_t fail3_lanes(std::int64_t w0, std::uint64_t meets1) const;

  // Condition 2 for the product of a decomposition (i, j) of a sum that meets
  // condition 1: no other allowed factor pair of i * j has a sum meeting condition 1.
  bool condition2_of_decomposition(std::int64_t i, std::int64_t j, Scratch& scratch) const {
    return each_ ? condition2<true>(i, j, scratch) : condition2<false>(i, j, scratch);
  }
  bool condition2_of_decomposition(std::int64_t i, std::int64_t j) const {
    Scratch scratch;
    return condition2_of_decomposition(i, j, scratch);
  }

  // Condition 3 for a sum w that meets condition 1: exactly one
  // decomposition has a product meeting condition 2; on true, (x, y) is that
  // decomposition.
  bool condition3(std::int64_t w, int& x, int& y, Scratch& scratch) const;
  bool condition3(std::int64_t w, int& x, int& y) const {
    Scratch scratch;
    return condition3(w, x, y, scratch);
  }
  // Which stage of passing_decompositions() found the second decomposition
  // that passes, and how many products its last stage factorised: what the
  // order of the stages rests on (bench/census.cpp counts them).
  struct Stages {
    enum Found {
      kNone,       // fewer than two pass
      kPowers,     // among (2^k, prime)
      kSmallEven,  // then among (2^t p, prime) with 2^t p below 2^16 and w / 2
      kRules,      // then among the other decompositions that a rule of rules.h decides
      kFactors,    // then among the rest, through their factor pairs
    };
    Found second = kNone;
    std::int64_t factorised = 0;
  };
  // How many decompositions of such a sum have a product meeting condition 2,
  // counting no further than 2; with one, (x, y) is that decomposition.
  // stages, when given, receives how the count was reached.
  int passing_decompositions(std::int64_t w, int& x, int& y, Scratch& scratch,
                             Stages* stages = nullptr) const {
    return each_ ? passing<true>(w, x, y, scratch, stages)
                 : passing<false>(w, x, y, scratch, stages);
  }
  int passing_decompositions(std::int64_t w, int& x, int& y, Stages* stages = nullptr) const {
    Scratch scratch;
    return passing_decompositions(w, x, y, scratch, stages);
  }

  // The factorisation of n >= 1.
  Factorization factor(std::int64_t n) const;
  // The least prime factor of n >= 2.
  std::int64_t least_factor(std::int64_t n) const {
    if (n % 2 == 0) return 2;
    const std::int64_t least = least_odd_factor(n, nullptr);
    return least == 0 ? n : least;  // the small table holds no factor for a small odd prime
  }

 private:
  // The questions above under either kind of bound, which the hot loops know at compile time:
  // kEach for a bound on each number. Whether a pair is allowed, of members in either order.
  template <bool kEach>
  bool allowed(std::int64_t a, std::int64_t b) const {
    return std::min(a, b) >= numbers_.lowest && (kEach ? std::max(a, b) <= bound_ : a + b < bound_);
  }
  template <bool kEach>
  bool forced_as(std::int64_t i, std::int64_t j, Scratch& scratch,
                 const FactorWindow* window = nullptr) const {
    if (prime(i) && prime(j)) return true;
    return least_other_pair<kEach>(i, j, value_end_, scratch, window) >= value_end_;
  }
  template <bool kEach>
  std::int64_t forced_member(std::int64_t s, Scratch& scratch, const FactorWindow* thirds,
                             const FactorWindow* fifths) const;
  template <bool kEach>
  std::uint64_t fail3(std::int64_t w0, std::uint64_t meets1) const;
  template <bool kEach>
  int passing(std::int64_t w, int& x, int& y, Scratch& scratch, Stages* stages) const;
  template <bool kEach>
  std::int64_t least_other_pair(std::int64_t i, std::int64_t j, std::int64_t enough,
                                Scratch& scratch, const FactorWindow* window) const;
  // least_other_pair_value for a product past 2^63, worked out in 128 bits.
  std::int64_t least_other_pair_wide(std::int64_t i, std::int64_t j) const;
  template <bool kEach>
  bool condition2(std::int64_t i, std::int64_t j, Scratch& scratch) const;
  // Condition 2 by the plain walk over every allowed factor pair, for the products that may have
  // a pair whose sum is entering and meets condition 1.
  bool plain_condition2(std::int64_t i, std::int64_t j, Scratch& scratch) const;
  // passing_decompositions by the plain walk, for the entering sums and the tiny bounds.
  int plain_passing(std::int64_t w, int& x, int& y, Scratch& scratch) const;
  // Whether the entering sum s (past last_useful_sum()) meets condition 1.
  bool entering(std::int64_t s) const {
    return !entering_.empty() && std::binary_search(entering_.begin(), entering_.end(), s);
  }
  // The first member of a forced decomposition of the entering sum s, or 0.
  std::int64_t entering_forced_member(std::int64_t s, Scratch& scratch) const;
  // Fills the primality of chunk c; needs nothing else.
  void sieve_chunk(std::int64_t c);
  // Declares the primality of chunks below c filled.
  void set_primes_covered(std::int64_t c) {
    primes_covered_.store(std::min(c * kChunk, table_end_), std::memory_order_release);
  }
  // Fills condition 1 of chunk c; needs the primality of chunks 0 ... c.
  template <bool kEach>
  void condition1_chunk(std::int64_t c);
  // Declares condition 1 of chunks below c filled.
  void set_condition1_covered(std::int64_t c) {
    condition1_covered_.store(std::min(c * kChunk, table_end_), std::memory_order_release);
  }

  // Condition 1 worked out without its table; thirds and fifths, when given,
  // may hold s / 3 and s / 5.
  template <bool kEach>
  bool work_out_condition1(std::int64_t s, Scratch& scratch, const FactorWindow* thirds = nullptr,
                           const FactorWindow* fifths = nullptr) const {
    return forced_member<kEach>(s, scratch, thirds, fifths) == 0;
  }
  // The first member of the first forced decomposition of s, trying each in
  // turn, or 0 when none is.
  template <bool kEach>
  std::int64_t first_forced(std::int64_t s, Scratch& scratch) const;
  // The smallest odd prime factor of n >= 1, or 1 when n is a power of 2.
  std::int64_t least_odd_factor(std::int64_t n, const FactorWindow* window) const;
  // The factorisation of n >= 1, which window, when given, may hold.
  Factorization factor(std::int64_t n, const FactorWindow* window) const;
  // The factorisation of the odd number n > 1 whose smallest prime factor is q.
  Factorization factor_odd(std::int64_t n, std::int64_t q) const;
  // f completed with the factors of n >= 1, which has none below small_primes()[from].
  Factorization factor_from(std::int64_t n, std::size_t from, Factorization f) const;

  int bound_;
  Numbers numbers_;
  bool each_;  // a bound on each number, not on the sum
  // Whether the numbers are the console's, whose shortcuts need no look at the least number.
  bool console_;
  std::int64_t smallest_sum_;
  std::int64_t largest_sum_;
  std::int64_t value_end_;
  // p + L - 1, with p the smallest prime such that 2p >= B, or 2p > M.
  std::int64_t last_useful_sum_;
  // With a bound on each number: the largest prime q up to M, the entering sums that meet
  // condition 1, and the least product of a decomposition of one of them (bounds::kNever when
  // none does): below it, no factor pair has an entering sum that meets condition 1, so every
  // pair with an even sum fails it (rules::even_sum_fails).
  std::int64_t top_prime_ = 0;
  std::vector<std::int64_t> entering_;
  std::int64_t entering_floor_ = bounds::kNever;
  // The tables hold the numbers below this multiple of 128 (past p + L - 1, or
  // the bound when smaller); the last chunk stops there.
  std::int64_t table_end_;
  std::int64_t chunks_;
  // Numbers below these have their bit in the tables.
  std::atomic<std::int64_t> primes_covered_{0};
  std::atomic<std::int64_t> condition1_covered_{0};
  std::atomic<std::int64_t> filled_{0};  // chunks of both tables
  std::int64_t primes_filled_ = 0;       // chunks of primality, at least filled_
  OddBits primes_;                       // odd n: n is prime
  OddBits condition1_;                   // odd s: s meets condition 1
};
