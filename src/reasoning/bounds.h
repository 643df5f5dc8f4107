// The puzzle's domain limits, the numbers past every 64-bit one, and the end of a pair's life on
// the map: each named once, for the reasoning and every front end.
#pragma once

#include <climits>
#include <cstdint>

namespace bounds {

// The smallest sum the puzzle tests: 2 + 3.
constexpr int kSmallestSum = 5;
// The smallest bound SM with a sum to test (sums stay below SM).
constexpr int kSmallestBound = kSmallestSum + 1;
// The largest bound: the largest int, 2147483647.
constexpr int kLargestBound = INT_MAX;

// Whether bound is one the programs accept.
constexpr bool valid_bound(std::int64_t bound) {
  return bound >= kSmallestBound && bound <= kLargestBound;
}

// Sums and bounds that no 64-bit number holds, as the reasoning carries them in one
// std::int64_t: above every number it meets, in this order, so that std::min and std::max
// still pick the right one. kNever: there is no such sum or bound at all (a product without
// another factor pair, a pair that is the solution for ever). kPast64Bits: there is one, past
// every 64-bit number (only products past 2^63 have such sums).
constexpr std::int64_t kNever = INT64_MAX;
constexpr std::int64_t kPast64Bits = INT64_MAX - 1;

}  // namespace bounds

// Where a pair's life on the map ends: the last bound at which it is the solution, which may lie
// past any limit; never, when it is the solution at every bound from its first on; or somewhere
// past every 64-bit bound.
class LifeEnd {
 public:
  constexpr LifeEnd() = default;
  static constexpr LifeEnd at(std::int64_t last) { return LifeEnd(Kind::kAt, last); }
  static constexpr LifeEnd forever() { return LifeEnd(Kind::kForever, 0); }
  static constexpr LifeEnd far() { return LifeEnd(Kind::kFar, bounds::kPast64Bits - 1); }
  // The end before `until`, the first bound at which the pair is no longer the solution, in the
  // reasoning's encoding (bounds::kNever, bounds::kPast64Bits, or a bound).
  static constexpr LifeEnd before(std::int64_t until) {
    return until == bounds::kNever        ? forever()
           : until == bounds::kPast64Bits ? far()
                                          : at(until - 1);
  }

  constexpr bool is_forever() const { return kind_ == Kind::kForever; }
  constexpr bool is_far() const { return kind_ == Kind::kFar; }
  // The last bound; past every 64-bit bound, the least it can be (the first bound past it is at
  // least bounds::kPast64Bits). Not for a life that never ends.
  constexpr std::int64_t last() const { return last_; }

  constexpr bool operator==(const LifeEnd& o) const { return kind_ == o.kind_ && last_ == o.last_; }
  constexpr bool operator!=(const LifeEnd& o) const { return !(*this == o); }

 private:
  enum class Kind : unsigned char { kAt, kForever, kFar };
  constexpr LifeEnd(Kind kind, std::int64_t last) : kind_(kind), last_(last) {}

  Kind kind_ = Kind::kAt;
  std::int64_t last_ = 0;
};
