// What an explanation under a statement with a bound asks at one bound: each condition's verdict
// and the witness it rests on, from the engine that answers the statement there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "statement.h"

// The verdicts come from the same calls the statement's solutions make, so an explanation never
// tells another story than the scan: the console's engine of the statement's numbers and bound.
// One asker at a time.
class StatementWitnesses {
 public:
  virtual ~StatementWitnesses() = default;

  const Statement& statement() const { return statement_; }
  std::int64_t bound() const { return bound_; }

  // The decompositions (x, s - x) the bound allows, x from first_member to last_member.
  std::int64_t first_member(std::int64_t s) const { return statement_.first_member(s, bound_); }
  std::int64_t last_member(std::int64_t s) const { return statement_.last_member(s, bound_); }
  std::int64_t decompositions(std::int64_t s) const {
    return std::max<std::int64_t>(last_member(s) - first_member(s) + 1, 0);
  }

  // Condition 1 of s; when it fails with more than one decomposition, one whose product has no
  // other allowed pair into forced: the one the verdict found.
  virtual bool condition1(std::int64_t s, StatementPair& forced) = 0;
  // The least bound at which x * y has another allowed factor pair than (x, y), or
  // bounds::kNever (bounds::kPast64Bits past every 64-bit bound).
  virtual std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) = 0;
  // Another allowed factor pair of x * y than (x, y) at the bound, into other; false when none.
  virtual bool other_pair(std::int64_t x, std::int64_t y, StatementPair& other) = 0;
  // Condition 2 of a decomposition (x, y) of a sum meeting condition 1: 1 when it holds; else 2,
  // with another allowed factor pair of x * y whose sum meets condition 1 into other.
  virtual int meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other) = 0;
  // How many decompositions of s pass condition 2 when s meets condition 1 (0 otherwise),
  // counting no further than 2; with one, that one into one.
  virtual int passing_decompositions(std::int64_t s, StatementPair& one) = 0;

 protected:
  StatementWitnesses(const Statement& statement, std::int64_t bound)
      : statement_(statement), bound_(bound) {}

 private:
  Statement statement_;
  std::int64_t bound_;
};

// Why a pair the statement allows with no bound is not the solution at the witnesses' bound, and
// the pair that shows it.
struct NotSolution {
  enum Kind {
    kSolution,          // it is the solution there
    kNotAllowed,        // the bound does not allow it yet
    kOneDecomposition,  // its sum has a single decomposition (condition 01)
    kCondition1,        // its sum fails condition 1: `witness` is the decomposition that tells P
    kCondition2,        // it fails condition 2: `witness` is another pair of its product whose sum
                        // meets condition 1
    kCondition3,        // another decomposition of its sum, `witness`, passes condition 2 too
  };
  Kind kind = kSolution;
  StatementPair witness;
};
NotSolution why_not_solution(StatementWitnesses& witnesses, const StatementPair& pair);

// Each allowed factor pair of the pair's product other than the pair, with no bound, whose sum
// never meets condition 1, and why: the sum is even (`forced` is (0, 0)), or `forced` is the
// decomposition of the sum that tells P the pair at every bound (rules::forced_for_ever). For a
// pair that passes condition 2 for ever, that is every other pair.
struct NeverMeeting {
  StatementPair other;
  StatementPair forced;
};
std::vector<NeverMeeting> other_pairs_never_meeting(const Statement& statement,
                                                    const StatementPair& pair);

// The witnesses of the statement at the bound (from its smallest bound to bounds::kLargestBound),
// which factorise only the numbers they meet: no time and no memory up front.
std::unique_ptr<StatementWitnesses> statement_witnesses(const Statement& statement,
                                                        std::int64_t bound);
