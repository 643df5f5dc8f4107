// The page's text for a statement of the puzzle other than the console program's, at one bound:
// written in the console's own lines, so that the page reads it as it reads the console's.
#pragma once

#include <cstdint>
#include <functional>

#include "dialogue.h"
#include "output.h"
#include "statement.h"
#include "statement_map.h"

// What the text found: how many sums met condition 1 and how many pairs are solutions.
struct StatementTranscript {
  bool written = false;
  std::int64_t condition1 = 0;
  std::int64_t solutions = 0;
};

// Told, now and then, the share of the sums gone through and how many met condition 1.
using StatementProgress = std::function<void(double share, std::int64_t condition1)>;
// Told each solution as it is found.
using StatementSolution = std::function<void(const StatementPair& pair)>;

// Writes the statement in words with its bound, each sum that meets condition 1 and whether it
// meets condition 3, each solution in a block as the console writes it (told to blocks), and the
// verdict; a bound below the statement's smallest has no sums, and no solution. The bound must be
// at most statement.largest_solved_bound().
StatementTranscript write_statement_transcript(const Statement& statement, std::int64_t bound,
                                               Output& out, SolutionBlocks* blocks,
                                               const StatementProgress& progress,
                                               const StatementSolution& solution);
