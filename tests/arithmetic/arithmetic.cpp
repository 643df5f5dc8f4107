// The previous fast scan: smallest-factor table, condition 1 remembered per sum.
// Frozen copy of the previous release, a reference only: do not change it (see README.md here).
#include "arithmetic.h"

#include <algorithm>
#include <memory>

namespace arithmetic {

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

bool Knowledge::has_other_factor_pair(std::int64_t i, std::int64_t j) {
  // Moving a factor 2 across usually gives another pair at once: (2i, j/2) and
  // (i/2, 2j) have the same product and are different pairs unless j = 2i or
  // j = 4i (then they are (i, j) again, or two equal members).
  if (j % 2 == 0 && j != 2 * i && j != 4 * i && 2 * i + j / 2 < bound_) return true;
  if (i % 2 == 0 && i >= 4 && i / 2 + 2 * j < bound_) return true;
  sieve().divisors_of_product(i, j, pair_divisors_);
  const std::int64_t n = i * j;
  for (std::int64_t d : pair_divisors_) {
    if (d >= 2 && d < n / d && d != i && d + n / d < bound_) return true;
  }
  return false;
}

bool Knowledge::forced(std::int64_t i, std::int64_t j) {
  if (sieve().is_prime(i) && sieve().is_prime(j)) return true;
  return !has_other_factor_pair(i, j);
}

bool Knowledge::no_decomposition_forced(std::int64_t s) {
  for (std::int64_t i = 2; i < s - i; ++i) {
    if (forced(i, s - i)) return false;
  }
  return true;
}

std::int64_t Knowledge::prime_past_half() {
  if (prime_past_half_ == 0) {
    std::int64_t p = std::max<std::int64_t>(2, (std::int64_t{bound_} + 1) / 2);
    while (!sieve().is_prime(p)) ++p;
    prime_past_half_ = p;
  }
  return prime_past_half_;
}

bool Knowledge::work_out_condition1(std::int64_t s) {
  Sieve& primes = sieve();
  if (s % 2 == 0) {
    // Any split into two distinct primes is forced. Every even sum from 8 on
    // has one among its first few decompositions; the walk is exact anyway.
    for (std::int64_t p = 3; p < s - p; p += 2) {
      if (primes.is_prime(p) && primes.is_prime(s - p)) {
        return false;
      }
    }
    return no_decomposition_forced(s);
  }
  // An odd sum splits into two primes only as 2 + (s - 2). When s - 2 is
  // composite, a * b with a its least factor, (2a, b) is another pair of
  // 2(s - 2) with a smaller sum, so (2, s - 2) is not forced.
  if (primes.is_prime(s - 2)) return false;
  // Every other decomposition (i, j) has one even member. For even j the pair
  // (2i, j/2) has sum at most (5s - 3)/4; for even i >= 4, (i/2, 2j) has sum
  // at most 2s - 6. While both stay below the bound, only the decompositions
  // where the first move fails, j = 2i and j = 4i, can be forced.
  if (2 * s - 6 < bound_ && 5 * s - 3 < 4 * std::int64_t{bound_}) {
    if (s % 3 == 0 && forced(s / 3, 2 * (s / 3))) return false;
    if (s % 5 == 0 && forced(s / 5, 4 * (s / 5))) return false;
    return true;
  }
  // With p the smallest prime from half the bound on, k * p for k = s - p has
  // no factor pair but (k, p) below the bound: any other is (e, (k/e) p) with
  // sum past 2p >= bound. So every sum from p + 2 on fails.
  const std::int64_t p = prime_past_half();
  if (s >= p + 2) return false;
  // The few odd sums just past half the bound: try every decomposition.
  return no_decomposition_forced(s);
}

bool Knowledge::condition1(std::int64_t s) {
  if (s >= kMemoCap) return work_out_condition1(s);
  const auto at = static_cast<std::size_t>(s);
  if (at >= condition1_.size()) {
    // Doubling keeps resizes rare; no sum the memo holds reaches the bound.
    const auto doubled = std::min(2 * condition1_.size(), static_cast<std::size_t>(bound_));
    condition1_.resize(std::max(at + 1, doubled), 0);
  }
  std::uint8_t& known = condition1_[at];
  if (known == 0) known = work_out_condition1(s) ? 2 : 1;
  return known == 2;
}

bool Knowledge::condition2_of_decomposition(std::int64_t i, std::int64_t j) {
  sieve().divisors_of_product(i, j, product_divisors_);
  const std::int64_t n = i * j;
  for (std::int64_t d : product_divisors_) {
    if (d < 2 || d >= n / d || d == i) continue;
    const std::int64_t sum = d + n / d;
    if (sum < bound_ && condition1(sum)) return false;
  }
  return true;
}

bool Knowledge::condition3(std::int64_t w, int& x, int& y) {
  int passing = 0;
  for (std::int64_t i = 2; i < w - i; ++i) {
    if (!condition2_of_decomposition(i, w - i)) continue;
    // A second product meeting condition 2 already settles the answer.
    if (++passing == 2) return false;
    x = static_cast<int>(i);
    y = static_cast<int>(w - i);
  }
  return passing == 1;
}

namespace {

// The knowledge for the last bound asked about.
Knowledge& knowledge_for(int bound) {
  static std::unique_ptr<Knowledge> current;
  if (!current || current->bound() != bound) current = std::make_unique<Knowledge>(bound);
  return *current;
}

}  // namespace

bool condition1(int bound, int w) { return knowledge_for(bound).condition1(w); }

bool condition3(int bound, int w, int& x, int& y) {
  return knowledge_for(bound).condition3(w, x, y);
}

}  // namespace arithmetic
