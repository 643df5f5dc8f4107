// The explanation of a verdict in Spanish: line after line, each with the sums it names that can
// be explained in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explain.h"
#include "statement.h"
#include "statement_map.h"

// One line of an explanation, without its line break. `sums` are the sums the line relies on as
// meeting condition 1 at the line's bound, in order of appearance, each written in the text as a
// decimal number; each can be explained in turn with the command the line names.
struct ExplanationLine {
  std::string text;
  std::vector<std::int64_t> sums;
};

// Receives the lines in order; a line lasts only until the next one.
using LineVisit = std::function<void(const ExplanationLine&)>;

// What is wrong with the question at the bound, in one Spanish line without a final full stop,
// or "" when it can be answered.
std::string explanation_question_error(std::int64_t bound, const explain::Question& question);

// The explanation at the bound of the question, one explanation_question_error() accepts. `full`
// writes every line of every list.
void explanation_lines(int bound, const explain::Question& question, bool full,
                       const LineVisit& visit);

// What is wrong with asking for the life of (x, y) on the map up to limit under a statement with a
// bound on the sum (the console's by default), or "".
std::string life_question_error(std::int64_t limit, std::int64_t x, std::int64_t y,
                                const Statement& statement = Statement());

// The life of the pair (x, y) on the map up to limit under that statement.
void life_lines(int limit, std::int64_t x, std::int64_t y, const LineVisit& visit,
                const Statement& statement = Statement());

// The line of one step of a life on the map up to limit.
ExplanationLine life_line(int limit, const explain::Step& step);

// What is wrong with the question under another statement than the console program's at the
// bound (SM or M), or "" when it can be answered: a bound outside the statement's
// (Statement::smallest_bound() to largest_explained_bound()), a pair it does not allow, or a sum
// without a decomposition it allows.
std::string statement_question_error(const Statement& statement, std::int64_t bound,
                                     const explain::Question& question);

// The explanation of the question under that statement, one statement_question_error() accepts:
// each condition in turn, in the statement's own terms, up to the first that fails.
void statement_explanation_lines(const Statement& statement, std::int64_t bound,
                                 const explain::Question& question, bool full,
                                 const LineVisit& visit);

// The life of the pair on the map of every bound from the statement's smallest to limit under a
// statement with a bound on each number: each stretch at which it is the solution, why it is not
// at the bound before, and why not at the bound after (or why never again); the pair must be one
// the statement allows with no bound.
void statement_life_lines(const Statement& statement, std::int64_t limit, const StatementPair& p,
                          const LineVisit& visit);

// Under any statement with a bound, the one place that tells the console program's statement
// from the others: the question's error and its explanation, through the functions above for the
// statement's kind.
std::string question_error_under(const Statement& statement, std::int64_t bound,
                                 const explain::Question& question);
void explanation_lines_under(const Statement& statement, std::int64_t bound,
                             const explain::Question& question, bool full, const LineVisit& visit);
