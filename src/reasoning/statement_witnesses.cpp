// The witnesses of a verdict under each statement with a bound, from the engine that answers it.
#include "statement_witnesses.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bounds.h"
#include "factor_pairs.h"
#include "knowledge.h"
#include "numbers.h"
#include "statement_puzzle.h"

namespace {

// With a bound on the sum: the console's engine of the statement's numbers, without its tables.
class SumWitnesses final : public StatementWitnesses {
 public:
  SumWitnesses(const Statement& statement, std::int64_t bound)
      : StatementWitnesses(statement, bound), k_(static_cast<int>(bound), statement.numbers()) {}

  bool condition1(std::int64_t s, StatementPair& forced) override {
    if (decompositions(s) == 0) return false;
    if (k_.condition1(s, scratch_)) return true;
    // The verdict's own witness: the decomposition through which the engine finds s failing.
    const std::int64_t i = k_.forced_first_member(s, scratch_);
    forced = {i, s - i};
    return false;
  }

  std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) override {
    // (d, e) is allowed from d + e + 1 on: one past the least other sum.
    const std::int64_t m = k_.least_other_pair_sum(x, y, 0, scratch_);
    return m >= bounds::kPast64Bits ? m : m + 1;
  }

  bool other_pair(std::int64_t x, std::int64_t y, StatementPair& other) override {
    // The first other sum below the bound the engine meets, as condition 1 asks it.
    const std::int64_t m = k_.least_other_pair_sum(x, y, bound(), scratch_);
    if (m >= bound()) return false;
    const auto [d, e] = pair_with_sum(x * y, m);
    other = {d, e};
    return true;
  }

  int meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other) override {
    if (k_.condition2_of_decomposition(x, y, scratch_)) return 1;
    // It fails: some other allowed pair's sum meets condition 1; the one with the least member.
    std::vector<std::int64_t>& divisors = scratch_.product_divisors;
    list_divisors(merge(k_.factor(x), k_.factor(y)), divisors);
    std::sort(divisors.begin(), divisors.end());
    PairFilter others;
    others.except = x;
    others.below = bound();
    others.lowest = statement().lowest;
    others.equal = statement().equal;
    any_factor_pair(divisors, x * y, others, [&](std::int64_t d, std::int64_t e) {
      if (!k_.condition1(d + e, scratch_)) return false;
      other = {d, e};
      return true;
    });
    return 2;
  }

  int passing_decompositions(std::int64_t s, StatementPair& one) override {
    if (decompositions(s) == 0 || !k_.condition1(s, scratch_)) return 0;
    int x = 0;
    int y = 0;
    const int passing = k_.passing_decompositions(s, x, y, scratch_);
    if (passing == 1) one = {x, y};
    return passing;
  }

 private:
  Knowledge k_;
  Knowledge::Scratch scratch_;
};

// With a bound on each number: the other statements' puzzle, factorising on demand.
class EachWitnesses final : public StatementWitnesses {
 public:
  EachWitnesses(const Statement& statement, std::int64_t bound)
      : StatementWitnesses(statement, bound),
        puzzle_(statement, bound, StatementPuzzle::Factoring::kOnDemand) {}

  bool condition1(std::int64_t s, StatementPair& forced) override {
    return puzzle_.condition1(s, forced);
  }
  std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) override {
    return puzzle_.other_pair_bound(x, y);
  }
  bool other_pair(std::int64_t x, std::int64_t y, StatementPair& other) override {
    return puzzle_.other_pair(x, y, other);
  }
  int meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other) override {
    return puzzle_.meeting_pairs(x, y, other);
  }
  int passing_decompositions(std::int64_t s, StatementPair& one) override {
    return puzzle_.passing_decompositions(s, one);
  }

 private:
  StatementPuzzle puzzle_;
};

}  // namespace

std::unique_ptr<StatementWitnesses> statement_witnesses(const Statement& statement,
                                                        std::int64_t bound) {
  if (statement.bound == BoundKind::kSum) return std::make_unique<SumWitnesses>(statement, bound);
  return std::make_unique<EachWitnesses>(statement, bound);
}
