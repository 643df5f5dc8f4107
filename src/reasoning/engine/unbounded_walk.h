// One sum's decompositions in the puzzle without a bound, walked in stretches: the ones that fail
// condition 2 marked in batches by sieving, the few left decided one by one.
#pragma once

#include <cstdint>

#include "stable.h"

// How many decompositions (2^t k, o) of the sum w, t >= 1 and k > 1 odd, pass
// condition 2, counting no further than most (at least 1). Each one found is
// put in (x, y), smaller member first. w must meet condition 1.
int passing_with_odd_part(std::int64_t w, const Numbers& numbers, int most, std::int64_t& x,
                          std::int64_t& y);
