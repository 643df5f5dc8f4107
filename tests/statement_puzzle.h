// Test reference: the puzzle under any statement with a bound (on the sum or on each number), from
// 2 or 3, equal or distinct, walked at one bound at a time over a sieve, written apart from the
// engine; the model of the definition (statement_model.h) holds it at small bounds, and it holds
// the engine at larger ones.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "statement.h"

struct Factorization;

// The conditions of the dialogue under one statement at one bound. S, told the sum s, first says
// he does not know the pair (condition 01: s has more than one decomposition) and that P does not
// know it either (condition 1: besides, no decomposition's product has a single allowed factor
// pair); P then knows it (condition 2: exactly one allowed factor pair of the product has a sum
// meeting condition 1); S then knows it too (condition 3: exactly one decomposition of s meets
// condition 2). Condition 1 implies 01 under every statement: a sum with a single decomposition
// has it at one end, (L, L + 1), (L, L + 2) or (L, L) for the least number L, or (M - 1, M) or
// (M, M) with a bound M on each number, and none of these products has another allowed pair
// (L (L + 1) and L (L + 2) would need a member below L; M (M - 1) and M^2 one above M). Still,
// condition 01 is checked on its own and the explanation tells it apart with a bound on each
// number, where the largest sums are the ones with a single decomposition.
//
// Condition 1 of each sum is worked out once and remembered; everything else is worked out when
// asked. The primes up to the largest member are sieved once, for every bound up to the one given
// at construction, unless the puzzle factorises on demand.
class StatementPuzzle {
 public:
  // How members are factorised: from a sieve of every member up to the largest limit's largest,
  // for the questions about every sum at one bound (the solutions); from a sieve of half as many,
  // the members of the sums below the prime past half the largest limit (with L), for the map,
  // which asks about the others seldom; or each on its own, by trial division and rho, for the
  // few an explanation asks (no time and no memory up front). Past its sieve a puzzle factorises
  // on demand.
  enum class Factoring { kSieve, kHalfSieve, kOnDemand };

  StatementPuzzle(const Statement& statement, std::int64_t largest_limit,
                  Factoring factoring = Factoring::kSieve);
  ~StatementPuzzle();
  StatementPuzzle& operator=(const StatementPuzzle&) = delete;

  // A puzzle at the same bound for another thread: it shares this one's sieve and its table of
  // condition 1 (a sieved puzzle's), and has lists of its own. Neither may move to another bound
  // while the other is asked anything.
  std::unique_ptr<StatementPuzzle> for_another_thread() const;

  // Moves to another bound, at most the one given at construction.
  void set_limit(std::int64_t limit);
  std::int64_t limit() const { return limit_; }
  const Statement& statement() const { return statement_; }

  bool allows(std::int64_t x, std::int64_t y) const { return statement_.allows(x, y, limit_); }

  // The decompositions of s the bound allows: (x, s - x) for x from first to last.
  std::int64_t first_member(std::int64_t s) const;
  std::int64_t last_member(std::int64_t s) const;
  std::int64_t decompositions(std::int64_t s) const;

  // Another allowed factor pair of x * y than (x, y) itself, into other; false when there is none
  // (then P, told x * y, knows the pair at once).
  bool other_pair(std::int64_t x, std::int64_t y, StatementPair& other) const;

  // The least bound at which x * y has another allowed factor pair than (x, y): the least other
  // sum plus one with a bound on the sum, the least larger member of another pair with a bound on
  // each number; bounds::kNever when no bound allows one. Another pair, once allowed, stays
  // allowed at every larger bound.
  std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) const;

  bool condition01(std::int64_t s) const { return decompositions(s) > 1; }
  // Condition 1; when it fails with condition 01 holding, the first decomposition whose product
  // has no other pair into forced.
  bool condition1(std::int64_t s);
  bool condition1(std::int64_t s, StatementPair& forced) const;
  // Condition 2 for an allowed pair: how many allowed factor pairs of x * y have a sum meeting
  // condition 1, counting no further than 2, and the first of them other than (x, y) itself.
  int meeting_pairs(std::int64_t x, std::int64_t y, StatementPair& other);
  bool condition2(std::int64_t x, std::int64_t y);
  // The decompositions of s that meet condition 2, when s meets condition 1 (none otherwise),
  // counting no further than most.
  std::vector<StatementPair> passing(std::int64_t s, int most = 1 << 30);

  // How many decompositions of s pass condition 2 when s meets condition 1 (none otherwise),
  // counting no further than 2; with one, that one into one.
  int passing_decompositions(std::int64_t s, StatementPair& one);

  // Condition 1 of the 64 odd sums from the odd w0 on, as the bits b of w0 + 2b.
  std::uint64_t condition1_lanes(std::int64_t w0);
  // Of the sums among the bits of meets1, some of those with two decompositions that pass (so
  // that condition 3 fails), as bits: nearly all of them where the sieve reaches, none elsewhere.
  // The others are left to passing_decompositions().
  std::uint64_t two_passing_lanes(std::int64_t w0, std::uint64_t meets1);

  // Tells the puzzle condition 1 of s at the current bound, for a walk over the bounds that keeps
  // it up to date itself (the plain map the tests hold).
  void settle_condition1(std::int64_t s, bool meets);

  // Every solution at the bound, ascending by its sum.
  std::vector<StatementPair> solutions();

  // Whether n is prime, and its least prime factor (n >= 2): from the sieve up to the largest
  // member, by trial division and rho past it.
  bool prime(std::int64_t n) const;
  std::int64_t least_factor(std::int64_t n) const;
  // The factorisation of n >= 1, the same way.
  Factorization factor(std::int64_t n) const;

 private:
  struct Factors;
  struct Condition1Table;

  StatementPuzzle(const StatementPuzzle&) = default;
  bool work_out_condition1(std::int64_t s) const;

  Statement statement_;
  std::int64_t limit_ = 0;
  Factoring factoring_;
  std::shared_ptr<const Factors> factors_;
  std::int64_t largest_sum_ = 0;
  // Sieved, the odd sums below table_end_ in a table (shared), the entering ones in the map of
  // each puzzle (its own); on demand, every sum asked in the map.
  std::int64_t table_end_ = 0;
  std::shared_ptr<Condition1Table> condition1_;
  std::unordered_map<std::int64_t, signed char> asked_condition1_;  // -1, 0 or 1
  bool told_condition1_ = false;  // settle_condition1() wrote to the map: read it first
  mutable std::vector<std::int64_t> scratch_;  // the divisors of the product at hand
  // Those of other_pair(), which condition 1 asks while a walk over scratch_ goes on.
  mutable std::vector<std::int64_t> pair_divisors_;
  // The least prime p with 2p past the largest member's reach (2p > M, or 2p >= SM), or 0 when
  // the sieve holds none: every sum from p + L on has a decomposition that tells P the pair.
  std::int64_t past_half_ = 0;
  // With a bound M on each number, the largest prime up to M (0 when none): the same holds of
  // (s - q, q) for every prime q in (M / 2, M].
  std::int64_t top_prime_ = 0;
  // With a bound on each number, products below this have no pair whose sum is still entering
  // and meets condition 1; kNever with a bound on the sum.
  std::int64_t entering_floor_ = 0;
};
