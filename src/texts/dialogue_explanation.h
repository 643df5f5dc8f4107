// What a dialogue leaves at one bound, and which announcement removes a pair and why, in Spanish
// lines.
#pragma once

#include <cstdint>
#include <string>

#include "dialogue_puzzle.h"
#include "explanation.h"
#include "statement.h"

// What is wrong with asking the dialogue at the bound (and about the pair x, y when pair), in one
// line without a full stop, or "" when it can be answered.
std::string dialogue_question_error(const Statement& statement, std::int64_t bound, bool pair,
                                    std::int64_t x, std::int64_t y);

// The pairs at the start, how many each announcement leaves, and the pairs left with the verdict;
// a list longer than 100 shows its first lines unless full.
void dialogue_lines(const Statement& statement, std::int64_t bound,
                    const dialogue::Dialogue& dialogue, bool full, const LineVisit& visit);

// Announcement after announcement, whether the pair stays; the one that removes it, with a
// witness; or that it is left at the end.
void dialogue_pair_lines(const Statement& statement, std::int64_t bound,
                         const dialogue::Dialogue& dialogue, std::int64_t x, std::int64_t y,
                         const LineVisit& visit);
