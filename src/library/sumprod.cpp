// The library's face over the reasoning, which chooses the engine for each statement itself.
#include "sumprod.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "bounds.h"
#include "explanation.h"
#include "stable.h"
#include "statement.h"
#include "statement_map.h"

namespace sumprod {

namespace {

::Statement inner(const Statement& s) {
  // Any value other than kSum or kEach falls through to kNone, so the functions that need a bound
  // test for kNone themselves.
  const BoundKind bound = s.bound == Bound::kSum    ? BoundKind::kSum
                          : s.bound == Bound::kEach ? BoundKind::kEach
                                                    : BoundKind::kNone;
  // The leading :: picks the engine's Statement; the bare name here means the library's own.
  return ::Statement{s.lowest, s.equal, bound};
}

// Called by solutions and map before they reach the engine. A statement without a bound is refused
// first, so the range test below only meets the limits of bounded statements.
void check(const Statement& statement, std::int64_t bound) {
  if (statement.bound == Bound::kNone || (statement.lowest != 2 && statement.lowest != 3)) {
    throw std::out_of_range("the statement has no bound, or its least number is not 2 or 3");
  }
  // Both ends are accepted: a bound equal to the smallest or the largest one passes.
  if (bound < smallest_bound(statement) || bound > largest_bound(statement)) {
    throw std::out_of_range("bound " + std::to_string(bound) + " outside [" +
                            std::to_string(smallest_bound(statement)) + ", " +
                            std::to_string(largest_bound(statement)) + "]");
  }
}

// Turns one life of the engine's map into the library's form. The end is consulted only when
// lasting is true; otherwise the life closes at to.
Life life_of(const Pair& pair, std::int64_t from, std::int64_t to, bool lasting,
             const LifeEnd& end) {
  Life life;
  life.pair = pair;
  life.from = from;
  life.to = to;
  life.lasting = lasting;
  life.forever = lasting && end.is_forever();
  // Three cases: with to = 100, a life that is not lasting gets last = 100; a lasting one whose
  // end.last() is 250 gets 250; one that goes on forever gets 0. That 0 is no bound, so read
  // forever before last.
  life.last = life.forever ? 0 : lasting ? end.last() : to;
  life.at_least = lasting && end.is_far();
  return life;
}

// Shared by explain_pair and explain_sum. Unlike solutions and map, it does not call check: a
// question that cannot be answered comes back as a single line of text saying why.
std::vector<std::string> explanation(const Statement& statement, std::int64_t bound,
                                     const explain::Question& question) {
  const ::Statement s = inner(statement);
  std::vector<std::string> lines;
  const LineVisit keep = [&lines](const ExplanationLine& line) { lines.push_back(line.text); };
  // Answered before the engine is asked anything, so the calls below always have a bounded
  // statement.
  if (s.bound == BoundKind::kNone) return {"el problema sin limite no se explica asi"};
  const std::string error = question_error_under(s, bound, question);
  if (!error.empty()) return {error};
  explanation_lines_under(s, bound, question, false, keep);
  return lines;
}

}  // namespace

std::int64_t smallest_bound(const Statement& statement) {
  return statement.bound == Bound::kNone ? inner(statement).smallest_sum()
                                         : inner(statement).smallest_bound();
}

// Without a bound, this is the limit that stable_solutions holds its sums to. With one, the map's
// limit also caps solutions, through check.
std::int64_t largest_bound(const Statement& statement) {
  return statement.bound == Bound::kNone ? bounds::kLargestBound
                                         : inner(statement).largest_map_limit();
}

std::vector<Pair> solutions(const Statement& statement, std::int64_t bound) {
  check(statement, bound);
  std::vector<Pair> found;
  for (const StatementPair& p : statement_solutions(inner(statement), bound)) {
    found.push_back({p.x, p.y});
  }
  return found;
}

// The limit passes the same test as a single bound. Lives and stretches keep the order the engine
// gave them.
Map map(const Statement& statement, std::int64_t limit) {
  check(statement, limit);
  Map out;
  const StatementMap inner_map = statement_map(inner(statement), limit);
  for (const StatementLife& l : inner_map.lives) {
    out.lives.push_back(life_of({l.pair.x, l.pair.y}, l.from, l.to, l.lasting, l.last));
  }
  for (const StatementStretch& st : inner_map.stretches) {
    out.stretches.push_back({st.from, st.to, st.solutions});
  }
  return out;
}

std::vector<Pair> stable_solutions(const Statement& statement, std::int64_t most_sum,
                                   unsigned threads) {
  // The statement is rebuilt with kNone, so the cap is the unbounded one whatever bound the
  // caller's statement carries.
  if (most_sum > largest_bound(Statement{statement.lowest, statement.equal, Bound::kNone})) {
    throw std::out_of_range("sum " + std::to_string(most_sum) + " past the largest one");
  }
  std::vector<Pair> found;
  // The global function of the same name does the search; a thread count of 0 is raised to 1.
  for (const StatementPair& p :
       ::stable_solutions(most_sum, inner(statement).numbers(), threads < 1 ? 1 : threads)) {
    found.push_back({p.x, p.y});
  }
  return found;
}

std::vector<std::string> explain_pair(const Statement& statement, std::int64_t bound,
                                      const Pair& pair) {
  return explanation(statement, bound, explain::Question::pair(pair.x, pair.y));
}

std::vector<std::string> explain_sum(const Statement& statement, std::int64_t bound,
                                     std::int64_t sum) {
  return explanation(statement, bound, explain::Question::sum(sum));
}

std::vector<std::string> explain_life(const Statement& statement, const Pair& pair,
                                      std::int64_t limit) {
  const ::Statement s = inner(statement);
  if (s.bound == BoundKind::kNone) return {"la vida de un par se explica en el mapa de un limite"};
  // The limit is judged at its full 64 bits; it is narrowed to int below only once this test has
  // found no error.
  const std::string error = life_question_error(limit, pair.x, pair.y, s);
  if (!error.empty()) return {error};
  std::vector<std::string> lines;
  life_lines(
      static_cast<int>(limit), pair.x, pair.y,
      [&lines](const ExplanationLine& line) { lines.push_back(line.text); }, s);
  return lines;
}

}  // namespace sumprod
