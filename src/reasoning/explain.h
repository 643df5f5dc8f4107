// Why a verdict holds: the reasoning behind a pair's or a sum's fate at a bound, and behind a
// pair's life on the map, as steps whose every number can be checked by hand.
#pragma once

#include <cstdint>
#include <functional>

#include "bounds.h"
#include "stable.h"
#include "statement.h"

namespace explain {

// A decomposition of a sum, or a factor pair of a product, x < y; (0, 0) when absent.
using Pair = StatementPair;

// Why a decomposition tells P the pair at once.
enum class Forced {
  kNo,           // it does not: `other` is another factor pair with a sum below the bound
  kBothPrime,    // both members are prime
  kNoOtherPair,  // its product has no other factor pair
  kOthersReach,  // every other factor pair's sum reaches the bound; `other` has the least sum
};

// What a step says. Each kind names the fields it uses; the others stay zero.
enum class Kind {
  // Verdicts, each the first step of its explanation.
  kPairVerdict,  // pair (x, y) with sum w = x + y is (holds) or is not the solution at the bound
  kSumVerdict,   // sum w meets condition 1 (holds) and condition 3 (holds3)
  kLifeVerdict,  // pair, sum: a solution from `from` until `end`
  kLifeNever,    // pair, sum: a solution at no bound up to `to`, the limit

  // Condition 1 of `sum` (S does not know, and knows P does not).
  kCondition1,     // holds or not; count: how many decompositions `sum` has
  kDecomposition,  // decomposition `pair` of `sum`; forced, other as above
  kMoreNotForced,  // count more decompositions of `sum`, none forced, not shown

  // Condition 2 of `pair` (P knows after hearing S), over the other factor pairs of its product
  // whose sum is below the bound.
  kCondition2,  // holds or not; count: how many such other pairs
  kOtherFails,  // other pair `other` of `pair`, its sum `sum` fails condition 1: its decomposition
                // `decisive` is forced (forced, with `least` the least other pair for kOthersReach)
  kOtherMeets,  // other pair `other` of `pair`, its sum `sum` meets condition 1 (linked)

  // Condition 3 of `sum` (S knows after hearing P).
  kCondition3,      // holds or not; count: how many decompositions pass condition 2 (at most 2
                    // counted unless all were walked)
  kPasses,          // decomposition `pair` of `sum` passes condition 2
  kHesitates,       // decomposition `pair` fails condition 2: its product's other pair `other`
                    // has a sum meeting condition 1 (linked)
  kMoreHesitating,  // count more decompositions of `sum` failing condition 2, not shown

  // The ends of a pair's life on the map (pair, sum = its sum).
  kStartCondition1,  // `sum` meets condition 1 from `from` on, not at from - 1; there `decisive`
                     // (when not (0, 0)) is forced: `least`, its least other pair, has sum from - 1
  kStartCondition2,  // at `from` the decomposition `decisive` of `sum` stops passing condition 2:
                     // its product's other pair `other`, sum `linked`, meets condition 1 from there
  kEnd,              // after `end` the pair itself stops passing: at end.last() + 1 its other pair
  // `other`, whose sum `linked` meets condition 1 from there on; never (listed by
  // kNeverMeets, every other pair's sum); or past every 64-bit bound
  kNeverMeets,  // other pair `other` with sum `sum`: even (least = (0, 0)), or with the
                // decomposition `least` that tells P the pair at every bound, two primes or a
                // product with no other pair ((2, sum - 2) under the console's numbers): it never
                // meets condition 1
};

// One step of an explanation.
struct Step {
  Kind kind = Kind::kPairVerdict;
  bool holds = false;
  bool holds3 = false;
  std::int64_t sum = 0;
  Pair pair;
  Pair other;
  Forced forced = Forced::kNo;
  Pair decisive;
  Pair least;
  std::int64_t count = 0;
  std::int64_t from = 0;
  std::int64_t to = 0;
  LifeEnd end;
  // A sum the step relies on as meeting condition 1, whose own explanation can be asked for at
  // the bound (0 when none).
  std::int64_t linked = 0;
};

// Receives the steps in order.
using Visit = std::function<void(const Step&)>;

// How much to say. A list longer than `whole_list` (decompositions of one sum) is written whole
// only when `full`; otherwise its deciding members are written and the rest counted.
struct Options {
  bool full = false;
  std::int64_t whole_list = 100;
  std::int64_t shown_of_long_list = 10;
};

// Whether (x, y) is a candidate pair at the bound: 2 <= x < y, x + y < bound.
bool candidate_pair(int bound, std::int64_t x, std::int64_t y);
// Whether w is a sum the scan tests at the bound: bounds::kSmallestSum <= w < bound.
bool candidate_sum(int bound, std::int64_t w);

// What is asked about at a bound: the pair (x, y), or the sum w.
struct Question {
  static Question pair(std::int64_t x, std::int64_t y) { return {false, x, y}; }
  static Question sum(std::int64_t w) { return {true, w, 0}; }
  bool about_sum = false;
  std::int64_t a = 0;  // x, or the sum w
  std::int64_t b = 0;  // y; 0 for a sum
};

// The pair (x, y), a candidate at the bound: whether it is the solution, else the first condition
// it fails and why.
void explain_pair(int bound, std::int64_t x, std::int64_t y, const Options& options,
                  const Visit& visit);

// The sum w, a candidate at the bound: conditions 1 and 3, and why.
void explain_sum(int bound, std::int64_t w, const Options& options, const Visit& visit);

// The pair (x, y) of the numbers (L <= x < y, or x <= y with equal numbers) on the map of a bound
// on their sum up to limit (at least the least bound with a pair): the bounds at which it is the
// solution, why it becomes one at the first and why it stops after the last. The console's
// numbers by default.
void explain_life(int limit, std::int64_t x, std::int64_t y, const Visit& visit,
                  Numbers numbers = Numbers());

}  // namespace explain
