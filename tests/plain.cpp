// Reference for the tests: the puzzle's tests as plain exhaustive walks over the candidate pairs.
#include "plain.h"

#include <iostream>

#include "puzzle.h"

namespace plain {

// Candidate pairs are (i, j) with 2 <= i < j and i + j < SM, walked by ascending
// i, then ascending j. Sums are compared as j < SM - i so that they never
// overflow, and products are formed in 64 bits.

bool npr(int p) {
  if (p >= SM) std::cout << "errorprim\n";
  if (p == 1) {
    std::cout << "errorprim, 1 no primo\n";
    return false;
  }
  for (int d = 2; d < SM; ++d) {
    if (d == p) return true;
    if (p % d == 0) return false;
  }
  return true;
}

bool prim2(int a, int b) {
  if (a >= SM || b >= SM) {
    std::cout << "errorprim\n";
    return false;
  }
  return npr(a) && npr(b);
}

// Counts the factor pairs of p, stopping as soon as there are two.
static int count_factor_pairs(std::int64_t p) {
  int count = 0;
  for (int l = 2; l < SM && count <= 1; ++l) {
    for (int m = l + 1; m < SM - l && count <= 1; ++m) {
      std::int64_t product = std::int64_t{l} * m;
      if (product > p) break;
      if (product == p) ++count;
    }
  }
  return count;
}

bool desum(int w, int& forced, int& n) {
  forced = 0;
  n = 0;
  if (w >= SM) std::cout << "Errorsusm\n";
  for (int i = 2; i < SM; ++i) {
    for (int j = i + 1; j < SM - i; ++j) {
      if (i + j != w) continue;
      ++n;
      if (prim2(i, j)) {
        ++forced;
        continue;
      }
      if (count_factor_pairs(std::int64_t{i} * j) == 1) ++forced;
    }
  }
  return forced == 0 && n != 1;
}

bool deprod(std::int64_t v, int& failing, int& l) {
  failing = 0;
  l = 0;
  for (int i = 2; i < SM; ++i) {
    for (int j = i + 1; j < SM - i; ++j) {
      std::int64_t product = std::int64_t{i} * j;
      if (product > v) break;
      if (product != v) continue;
      ++l;
      if (prim2(i, j)) {
        std::cout << "Errorxy\n";
        continue;
      }
      int s = i + j;
      if (s > SM) std::cout << "ErrorsSM.\n";
      int scratch_forced = 0;
      int scratch_n = 0;
      if (!desum(s, scratch_forced, scratch_n) || scratch_n == 1) ++failing;
    }
  }
  if (l == 1) {
    std::cout << "Errormprimo\n";
    return false;
  }
  return failing == l - 1;
}

bool desum2(int w, int forced, int n) {
  if (forced != 0) std::cout << "error\n";
  int decompositions = 0;
  int failing = 0;
  for (int i = 2; i < SM; ++i) {
    for (int j = i + 1; j < SM - i; ++j) {
      if (i + j != w) continue;
      ++decompositions;
      int scratch_failing = 0;
      int scratch_l = 0;
      if (deprod(std::int64_t{i} * j, scratch_failing, scratch_l)) {
        X = i;
        Y = j;
      } else {
        ++failing;
      }
      if (scratch_l == 1) std::cout << "Errorm\n";
    }
  }
  if (n != decompositions) std::cout << "Errorn2n\n";
  return failing == decompositions - 1;
}

Findings findings(int bound) {
  bool done = false;
  return [bound, done](std::vector<Finding>& block) mutable {
    block.clear();
    if (done) return false;
    done = true;
    // desum's counts for the current sum are handed on to desum2, as the
    // dialogue did before it asked for findings.
    for (int w = 5; w < bound; ++w) {
      int forced = 0;
      int n = 0;
      if (!desum(w, forced, n)) continue;
      Finding f;
      f.w = w;
      f.condition3 = desum2(w, forced, n);
      f.pair = {X, Y};
      block.push_back(f);
    }
    return true;
  };
}

}  // namespace plain
