// One sum's decompositions in the puzzle without a bound, walked in stretches: the ones that fail
// condition 2 marked in batches by sieving, the few left decided one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "stable.h"

// What the walks of the puzzle without a bound reuse from sum to sum: the divisor list of
// condition 2, and the sieve's marks and flags. Kept by whoever walks many sums on one thread (a
// stretch of sums) and passed to each walk, so that once they have grown a sum allocates nothing.
struct UnboundedScratch {
  // The indices i >= 0 at which odd primes divide the values of a polynomial at
  // k = 3 + 2i, stretch by stretch: each root's next index, carried from one
  // stretch to the next.
  class Marks {
   public:
    // The values top - step * i, by the odd primes up to largest, where step
    // is 2 (4^t - 1) / scale, scale 1 or 3.
    void linear(std::int64_t top, std::int64_t t, std::int64_t scale, std::int64_t largest);
    // The values -2^t k^2 + w k + e, by the odd primes from smallest to
    // largest <= 251 (the largest whose square roots are tabled). Modulo p
    // the zeros are the roots of 2^t k^2 - w k - e, k = (w +- r) / 2^(t+1)
    // with r^2 = w^2 + 2^(t+2) e: two, one or none as w^2 + 2^(t+2) e is a
    // nonzero square, zero or no square. (p never divides 2^t.)
    void quadratic(std::int64_t t, std::int64_t w, std::int64_t e, std::int64_t smallest,
                   std::int64_t largest);
    // Every value.
    void every();
    // Sets bit in the flags of the next size indices that a prime divides.
    void mark(std::uint8_t* marked, std::uint8_t bit, std::int64_t size);

   private:
    struct Root {
      std::uint32_t prime;
      std::uint32_t next;
    };
    void add(std::int64_t p, std::int64_t first);

    bool every_ = false;
    std::vector<Root> roots_;
  };

  std::vector<std::int64_t> divisors;
  Marks moved_less;
  Marks moved_third;
  Marks split_less;
  Marks split_three;
  std::vector<std::uint8_t> flags;
};

// unbounded_condition2 and unbounded_passing of stable.h, with the caller's scratch.
bool unbounded_condition2(std::int64_t i, std::int64_t j, const Numbers& numbers,
                          UnboundedScratch& scratch);
int unbounded_passing(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                      std::int64_t& y, UnboundedScratch& scratch);

// How many decompositions (2^t k, o) of the sum w, t >= 1 and k > 1 odd, pass
// condition 2, counting no further than most (at least 1). Each one found is
// put in (x, y), smaller member first. w must meet condition 1.
int passing_with_odd_part(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                          std::int64_t& y, UnboundedScratch& scratch);
