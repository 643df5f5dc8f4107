// The sieve of least prime factors.
#include "least_factors.h"

#include <algorithm>
#include <cmath>

void LeastFactors::sieve(std::int64_t lo, std::int64_t hi, std::int64_t largest_prime,
                         Primes primes, std::uint16_t* least) {
  // Primes in ascending order, each marking the multiples it is the first to
  // reach. With every prime, a multiple below p^2 has a smaller factor; with
  // odd primes alone, 2p, 4p ... below p^2 may not.
  for (std::int32_t q : small_primes()) {
    const std::int64_t p = q;
    if (p > largest_prime) break;
    if (p == 2 && primes == kOdd) continue;
    const std::int64_t first = primes == kAll ? p * p : p;
    for (std::int64_t m = std::max(first, (lo + p - 1) / p * p); m < hi; m += p) {
      std::uint16_t& at = least[static_cast<std::size_t>(m - lo)];
      if (at == 0) at = static_cast<std::uint16_t>(p);
    }
  }
}

std::int64_t square_root(std::int64_t n) {
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n)));
  while (r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}
