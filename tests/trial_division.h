// Test helper: primality and factors by trial division alone, the slow answer every faster one is
// checked against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace trial {

// The prime factors of a number, ascending, with their exponents.
using Factors = std::vector<std::pair<std::int64_t, int>>;

// Whether n is prime.
inline bool is_prime(std::int64_t n) {
  if (n < 2) return false;
  for (std::int64_t d = 2; d <= n / d; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The prime factors of n >= 1. Divides out each factor as it is found: quick
// whenever the second largest prime factor is small, whatever the largest.
inline Factors factors(std::int64_t n) {
  Factors found;
  for (std::int64_t d = 2; d <= n / d; ++d) {
    if (n % d != 0) continue;
    int e = 0;
    do {
      n /= d;
      ++e;
    } while (n % d == 0);
    found.emplace_back(d, e);
  }
  if (n > 1) found.emplace_back(n, 1);
  return found;
}

// The smallest odd prime factor of n >= 1, or 0 when it has none.
inline std::int64_t least_odd_factor(std::int64_t n) {
  while (n % 2 == 0) n /= 2;
  for (std::int64_t d = 3; d <= n / d; d += 2) {
    if (n % d == 0) return d;
  }
  return n > 1 ? n : 0;
}

// Every divisor of a * b (a, b >= 1), from the factors of a and of b.
inline std::vector<std::int64_t> divisors_of_product(std::int64_t a, std::int64_t b) {
  // The exponents of a and b added prime by prime.
  Factors both = factors(a);
  for (const auto& [p, e] : factors(b)) {
    auto at =
        std::find_if(both.begin(), both.end(), [p = p](const auto& f) { return f.first == p; });
    if (at == both.end()) {
      both.emplace_back(p, e);
    } else {
      at->second += e;
    }
  }
  std::vector<std::int64_t> divisors = {1};
  for (const auto& [p, e] : both) {
    const std::size_t before = divisors.size();
    std::int64_t power = 1;
    for (int k = 1; k <= e; ++k) {
      power *= p;
      for (std::size_t d = 0; d < before; ++d) divisors.push_back(divisors[d] * power);
    }
  }
  return divisors;
}

}  // namespace trial
