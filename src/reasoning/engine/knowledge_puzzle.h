// A statement with a bound as the map's thresholds ask it, answered from the console's engine.
#pragma once

#include <cassert>
#include <cstdint>

#include "bounds.h"
#include "knowledge.h"
#include "lives.h"
#include "numbers.h"
#include "statement.h"
#include "thresholds.h"

// A view of a Knowledge at the map's limit, for one thread: the questions of Thresholds, each one
// call into the console's tables and shortcuts, under the kind of bound it has (kEach: a bound on
// each number), known at compile time in the thresholds' hot loops. Its lists are the caller's.
template <bool kEach>
class KnowledgeView {
 public:
  KnowledgeView(const Knowledge& k, Knowledge::Scratch& scratch) : k_(k), scratch_(scratch) {
    assert((k.kind() == BoundKind::kEach) == kEach);
  }

  Statement statement() const {
    return Statement{k_.numbers().lowest, k_.numbers().equal, k_.kind()};
  }
  std::int64_t limit() const { return k_.bound(); }
  const Knowledge& knowledge() const { return k_; }

  bool prime(std::int64_t n) const { return k_.prime(n); }
  std::int64_t least_factor(std::int64_t n) const { return k_.least_factor(n); }
  Factorization factor(std::int64_t n) const { return k_.factor(n); }

  // The sums past the largest have no decomposition there.
  bool condition1(std::int64_t s) {
    return s <= k_.largest_sum() && k_.condition1_as<kEach>(s, scratch_);
  }

  std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) {
    return k_.other_pair_bound_as<kEach>(x, y, scratch_);
  }

 private:
  const Knowledge& k_;
  Knowledge::Scratch& scratch_;
};
// With a bound on the sum, and on each number.
using KnowledgePuzzle = KnowledgeView<false>;
using EachKnowledgePuzzle = KnowledgeView<true>;

// The pair that the sum w is the solution for, and the bounds from which to which it is, when
// there are such bounds up to the limit; its last bound too, even past the limit. The number of
// decompositions that pass never grows with the bound, so a sum with two of them at the limit is a
// solution at no bound. memo, when given, keeps what is learnt of R for the next sums.
template <bool kEach>
bool settle_as(const Knowledge& k, std::int64_t w, StatementLife& pair, Knowledge::Scratch& scratch,
               RMemo* memo) {
  int x = 0;
  int y = 0;
  if (w > k.largest_sum() || !k.condition1(w, scratch) ||
      k.passing_decompositions(w, x, y, scratch) >= 2) {
    return false;
  }
  KnowledgeView<kEach> puzzle(k, scratch);
  Thresholds<KnowledgeView<kEach>> walk(puzzle, memo);
  ThresholdRun run;
  if (!walk.settle(w, run)) return false;
  pair.pair = run.pair;
  pair.from = run.from;
  pair.to = run.to;
  pair.lasting = run.open;
  pair.last = run.open ? run.last : LifeEnd::at(run.to);
  return true;
}
inline bool settle(const Knowledge& k, std::int64_t w, StatementLife& pair,
                   Knowledge::Scratch& scratch, RMemo* memo = nullptr) {
  return k.kind() == BoundKind::kEach ? settle_as<true>(k, w, pair, scratch, memo)
                                      : settle_as<false>(k, w, pair, scratch, memo);
}
