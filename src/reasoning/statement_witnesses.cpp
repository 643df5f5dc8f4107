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
#include "rules.h"

namespace {

// The console's engine of the statement's numbers and bound, without its tables.
class KnowledgeWitnesses final : public StatementWitnesses {
 public:
  KnowledgeWitnesses(const Statement& statement, std::int64_t bound)
      : StatementWitnesses(statement, bound),
        k_(static_cast<int>(bound), statement.numbers(), statement.bound) {}

  bool condition1(std::int64_t s, StatementPair& forced) override {
    if (decompositions(s) == 0) return false;
    if (k_.condition1(s, scratch_)) return true;
    // The verdict's own witness: the decomposition through which the engine finds s failing.
    const std::int64_t i = k_.forced_first_member(s, scratch_);
    forced = {i, s - i};
    return false;
  }

  std::int64_t other_pair_bound(std::int64_t x, std::int64_t y) override {
    return k_.other_pair_bound(x, y, scratch_);
  }

  bool other_pair(std::int64_t x, std::int64_t y, StatementPair& other) override {
    // The first other pair the bound allows that the engine meets, as condition 1 asks it, known
    // by its value: its sum, or its larger member.
    const std::int64_t m = k_.least_other_pair_value(x, y, k_.value_end(), scratch_);
    if (m >= k_.value_end()) return false;
    if (k_.kind() == BoundKind::kEach) {
      other = {x * y / m, m};
    } else {
      const auto [d, e] = pair_with_sum(x * y, m);
      other = {d, e};
    }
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
    others.lowest = statement().lowest;
    others.equal = statement().equal;
    any_factor_pair(divisors, x * y, others, [&](std::int64_t d, std::int64_t e) {
      if (!k_.allows(d, e) || !k_.condition1(d + e, scratch_)) return false;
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
    if (passing == 1) one = {std::min(x, y), std::max(x, y)};
    return passing;
  }

 private:
  Knowledge k_;
  Knowledge::Scratch scratch_;
};

}  // namespace

NotSolution why_not_solution(StatementWitnesses& witnesses, const StatementPair& pair) {
  const Statement& statement = witnesses.statement();
  const std::int64_t w = pair.x + pair.y;
  NotSolution why;
  if (!statement.allows(pair.x, pair.y, witnesses.bound())) {
    why.kind = NotSolution::kNotAllowed;
    return why;
  }
  if (witnesses.decompositions(w) < 2) {
    why.kind = NotSolution::kOneDecomposition;
    return why;
  }
  if (!witnesses.condition1(w, why.witness)) {
    why.kind = NotSolution::kCondition1;
    return why;
  }
  if (witnesses.meeting_pairs(pair.x, pair.y, why.witness) != 1) {
    why.kind = NotSolution::kCondition2;
    return why;
  }
  StatementPair one;
  if (witnesses.passing_decompositions(w, one) == 1) return why;
  // Another one passes: the decompositions of a power of 2 and a prime, which pass at every
  // bound, first, then every other.
  why.kind = NotSolution::kCondition3;
  const auto passes = [&](std::int64_t x) {
    const std::int64_t y = w - x;
    if (x == pair.x || x < witnesses.first_member(w) || x > witnesses.last_member(w)) return false;
    StatementPair other;
    if (witnesses.meeting_pairs(x, y, other) != 1) return false;
    why.witness = {x, y};
    return true;
  };
  for (std::int64_t power = 2; power < w; power *= 2) {
    if (passes(power) || passes(w - power)) return why;
  }
  for (std::int64_t x = witnesses.first_member(w); x <= witnesses.last_member(w); ++x) {
    if (passes(x)) return why;
  }
  return why;
}

std::vector<NeverMeeting> other_pairs_never_meeting(const Statement& statement,
                                                    const StatementPair& pair) {
  std::vector<std::int64_t> divisors;
  list_divisors(merge(factorize(pair.x), factorize(pair.y)), divisors);
  std::sort(divisors.begin(), divisors.end());
  const std::int64_t v = pair.x * pair.y;
  std::vector<NeverMeeting> found;
  for (const std::int64_t d : divisors) {
    const std::int64_t e = v / d;
    if (d > e) break;
    if (d == pair.x || !statement.allows(d, e, bounds::kNever)) continue;
    NeverMeeting never{{d, e}, {}};
    const std::int64_t s = d + e;
    if (s % 2 == 1) {
      const std::int64_t f = rules::forced_for_ever(s, statement.lowest, is_prime);
      never.forced = {f, s - f};
    }
    found.push_back(never);
  }
  return found;
}

std::unique_ptr<StatementWitnesses> statement_witnesses(const Statement& statement,
                                                        std::int64_t bound) {
  return std::make_unique<KnowledgeWitnesses>(statement, bound);
}
