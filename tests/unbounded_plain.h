// Reference for the tests: how many decompositions of a sum without a bound pass condition 2, by
// the walk of one decomposition at a time that the batched walk replaced.
#pragma once

#include <algorithm>
#include <cstdint>

#include "numbers.h"
#include "stable.h"

namespace plain {

// The count unbounded_passing gives with no limit on it: every decomposition
// (2^t k, o) of w tried in turn, the two other pairs that need no
// factorisation, (k, 2^t o) and (2^t, k o), first, then the rest through
// unbounded_condition2.
inline std::int64_t unbounded_passing(std::int64_t w, const Numbers& numbers) {
  std::int64_t passing = 0;
  for (std::int64_t t = 1; (std::int64_t{1} << t) <= w - numbers.lowest; ++t) {
    for (std::int64_t k = 1; (k << t) <= w - numbers.lowest; k += 2) {
      const std::int64_t o = w - (k << t);
      if ((k << t) < numbers.lowest) continue;
      const std::int64_t moved = k + (o << t);
      const std::int64_t split = (std::int64_t{1} << t) + k * o;
      if (k > 1 && k != o && unbounded_condition1(moved, numbers)) continue;
      if (k > 1 && (std::int64_t{1} << t) >= numbers.lowest &&
          unbounded_condition1(split, numbers)) {
        continue;
      }
      if (unbounded_condition2(k << t, o, numbers)) ++passing;
    }
  }
  return passing;
}

}  // namespace plain
