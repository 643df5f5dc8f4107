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

void list_divisors(const Factorization& f, std::vector<std::uint64_t>& out) {
  out.assign(1, 1);
  for (int k = 0; k < f.count; ++k) {
    const std::size_t before = out.size();
    std::uint64_t power = 1;
    for (int e = 0; e < f.power[k]; ++e) {
      power *= f.prime[k];
      for (std::size_t d = 0; d < before; ++d) out.push_back(out[d] * power);
    }
  }
}

void Sieve::cover(std::uint64_t n) {
  if (n < least_.size() || n >= kCap) return;
  const std::uint64_t size =
      std::min(kCap, std::max({2 * least_.size(), n + 1, std::uint64_t{1024}}));
  least_.assign(size, 0);
  std::vector<std::uint32_t> primes;
  // Linear sieve: every composite is struck once, by its smallest prime factor.
  for (std::uint32_t k = 2; k < size; ++k) {
    if (least_[k] == 0) {
      least_[k] = k;
      primes.push_back(k);
    }
    for (std::uint32_t p : primes) {
      const std::uint64_t multiple = std::uint64_t{p} * k;
      if (p > least_[k] || multiple >= size) break;
      least_[multiple] = p;
    }
  }
}

std::uint64_t Sieve::least_factor(std::uint64_t n) {
  cover(n);
  if (n < least_.size()) return least_[n];
  if (n % 2 == 0) return 2;
  for (std::uint64_t d = 3; d <= n / d; d += 2) {
    if (n % d == 0) return d;
  }
  return n;
}

bool Sieve::is_prime(std::uint64_t n) { return n >= 2 && least_factor(n) == n; }

Factorization Sieve::factorize(std::uint64_t n) {
  Factorization f;
  while (n > 1) {
    const std::uint64_t p = least_factor(n);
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

Sieve& sieve() {
  static Sieve table;
  return table;
}
