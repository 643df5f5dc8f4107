// The thresholds the map of every bound is made of: from which bound a sum meets condition 1, until
// which bound a product meets condition 2, and the stretch of bounds a sum is a solution for.
#pragma once

#include <cstdint>
#include <vector>

#include "bound_map.h"
#include "knowledge.h"

// For a Knowledge whose bound is the limit L. Each answers exactly when the
// answer is at most L, and otherwise L + 1 or more; a threshold past every
// 64-bit bound is told as bounds::kPast64Bits, and one that never comes as
// bounds::kNever.
namespace thresholds {

// The lists the thresholds walk beside the knowledge's own, kept by whoever works out many of them
// (a block of the map, an explanation) and passed to each, so that once they have grown a
// threshold allocates nothing.
struct Scratch : Knowledge::Scratch {
  std::vector<std::int64_t> divisors;
  std::vector<std::int64_t> sums;
};

// The first bound from which the sum s meets condition 1; it meets it at every
// larger bound and at no smaller one.
std::int64_t condition1_from(const Knowledge& k, std::int64_t s, Knowledge::Scratch& scratch);
inline std::int64_t condition1_from(const Knowledge& k, std::int64_t s) {
  Knowledge::Scratch scratch;
  return condition1_from(k, s, scratch);
}

// For a decomposition (i, j) of a sum that meets condition 1: the first bound
// from which another factor pair of i * j has a sum meeting condition 1, so
// that the product no longer meets condition 2. Answers at least floor, and
// floor itself whenever the true value is no larger.
std::int64_t condition2_until(const Knowledge& k, std::int64_t i, std::int64_t j,
                              std::int64_t floor, Scratch& scratch);

// For a decomposition (i, j) of a sum that meets condition 1 at some bound:
// the first bound from which another factor pair of i * j has a sum meeting
// condition 1, exactly, however far past L; bounds::kNever when no other pair's sum
// ever meets condition 1, so that the product meets condition 2 at every
// bound from then on.
std::int64_t condition2_until_exact(const Knowledge& k, std::int64_t i, std::int64_t j,
                                    Scratch& scratch);

// The pair that the sum w is the solution for, and the bounds from which to
// which it is, when there are such bounds up to L; its last bound too, even
// past L.
bool settle(const Knowledge& k, std::int64_t w, MapPair& pair, Scratch& scratch);

}  // namespace thresholds
