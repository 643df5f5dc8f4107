// The witness model: the puzzle's three conditions by trial division and explicit witnesses.
#include "witness_model.h"

#include <algorithm>
#include <vector>

#include "trial_division.h"

bool WitnessModel::has_witness(std::int64_t i, std::int64_t j) const {
  // A factor 2 moved from one member to the other, where there is one to move.
  if (j % 2 == 0 && witness(i, j, 2 * i, j / 2)) return true;
  if (i % 2 == 0 && witness(i, j, i / 2, 2 * j)) return true;
  // Otherwise every factor pair of the product.
  const std::int64_t n = i * j;
  for (std::int64_t d : trial::divisors_of_product(i, j)) {
    if (witness(i, j, d, n / d)) return true;
  }
  return false;
}

bool WitnessModel::forced(std::int64_t i, std::int64_t j) {
  // An even number past 2 is not prime; the others are tried by division.
  const bool even_past_two = (i > 2 && i % 2 == 0) || (j > 2 && j % 2 == 0);
  if (!even_past_two && trial::is_prime(i) && trial::is_prime(j)) return true;
  return !has_witness(i, j);
}

bool WitnessModel::condition1(std::int64_t s) {
  const auto known = condition1_.find(s);
  if (known != condition1_.end()) return known->second;
  // 5 and 6 have a single decomposition, and it is forced.
  bool meets = true;
  for (std::int64_t i = 2; i < s - i; ++i) {
    const std::int64_t j = s - i;
    // A factor 2 moved across is the usual witness; the even member it came
    // from is past 2, so not prime, and the pair is not forced.
    if ((j & 1) == 0 ? witness(i, j, 2 * i, j / 2) : (i & 1) == 0 && witness(i, j, i / 2, 2 * j)) {
      continue;
    }
    if (forced(i, j)) {
      meets = false;
      break;
    }
  }
  condition1_.emplace(s, meets);
  return meets;
}

bool WitnessModel::condition2(std::int64_t i, std::int64_t j) {
  const std::int64_t n = i * j;
  std::vector<std::int64_t> sums;
  for (std::int64_t d : trial::divisors_of_product(i, j)) {
    if (d >= 2 && d < n / d && d + n / d < bound_) sums.push_back(d + n / d);
  }
  if (sums.size() < 2) return false;
  // The smaller sums first: their walks are the shorter ones.
  std::sort(sums.begin(), sums.end());
  int meeting = 0;
  for (std::int64_t s : sums) {
    if (condition1(s) && ++meeting == 2) return false;
  }
  return meeting == 1;
}

bool WitnessModel::condition3(std::int64_t w, int& x, int& y, bool& undecided,
                              std::int64_t patience) {
  undecided = false;
  int passing = 0;
  for (std::int64_t i = 2; i < w - i; ++i) {
    if (i - 2 >= patience) {
      undecided = true;
      return false;
    }
    if (!condition2(i, w - i)) continue;
    if (++passing == 2) return false;
    x = static_cast<int>(i);
    y = static_cast<int>(w - i);
  }
  return passing == 1;
}
