// Smallest-factor table, factorisations and divisor lists.
#include "numbers.h"

#include <algorithm>

Factorization merge(const Factorization& a, const Factorization& b) {
  Factorization out;
  int i = 0;
  int j = 0;
  while (i < a.count || j < b.count) {
    if (j == b.count || (i < a.count && a.prime[i] < b.prime[j])) {
      out.prime[out.count] = a.prime[i];
      out.power[out.count++] = a.power[i++];
    } else if (i == a.count || b.prime[j] < a.prime[i]) {
      out.prime[out.count] = b.prime[j];
      out.power[out.count++] = b.power[j++];
    } else {
      out.prime[out.count] = a.prime[i];
      out.power[out.count++] = a.power[i++] + b.power[j++];
    }
  }
  return out;
}

void list_divisors(const Factorization& f, std::vector<std::int64_t>& out) {
  out.assign(1, 1);
  for (int k = 0; k < f.count; ++k) {
    const std::size_t before = out.size();
    std::int64_t power = 1;
    for (int e = 0; e < f.power[k]; ++e) {
      power *= f.prime[k];
      for (std::size_t d = 0; d < before; ++d) out.push_back(out[d] * power);
    }
  }
}

void Sieve::cover(std::int64_t n) {
  if (n < covered() || n >= kCap) return;
  const std::int64_t size = std::min(kCap, std::max({2 * covered(), n + 1, std::int64_t{1024}}));
  least_.assign(static_cast<std::size_t>(size), 0);
  std::vector<std::uint32_t> primes;
  // Linear sieve: every composite is struck once, by its smallest prime factor.
  for (std::uint32_t k = 2; k < size; ++k) {
    if (least_[k] == 0) {
      least_[k] = k;
      primes.push_back(k);
    }
    for (std::uint32_t p : primes) {
      const std::int64_t multiple = std::int64_t{p} * k;
      if (p > least_[k] || multiple >= size) break;
      least_[static_cast<std::size_t>(multiple)] = p;
    }
  }
}

std::int64_t Sieve::least_factor(std::int64_t n) {
  cover(n);
  if (n < covered()) return least_[static_cast<std::size_t>(n)];
  if (n % 2 == 0) return 2;
  for (std::int64_t d = 3; d <= n / d; d += 2) {
    if (n % d == 0) return d;
  }
  return n;
}

bool Sieve::is_prime(std::int64_t n) { return n >= 2 && least_factor(n) == n; }

Factorization Sieve::factorize(std::int64_t n) {
  Factorization f;
  while (n > 1) {
    const std::int64_t p = least_factor(n);
    f.prime[f.count] = p;
    f.power[f.count] = 0;
    while (n % p == 0) {
      n /= p;
      ++f.power[f.count];
    }
    ++f.count;
  }
  return f;
}

void Sieve::divisors_of_product(std::int64_t a, std::int64_t b, std::vector<std::int64_t>& out) {
  list_divisors(merge(factorize(a), factorize(b)), out);
}

Sieve& sieve() {
  static Sieve table;
  return table;
}
