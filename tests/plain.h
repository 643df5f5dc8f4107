// Reference for the tests: the five tests transcribed as plain walks, slow and obviously right.
#pragma once

#include <cstdint>

#include "finding.h"

// Same contracts as the functions of puzzle.h, on the same SM, X and Y: every
// search walks the candidate pairs (i, j), 2 <= i < j, i + j < SM, by ascending
// i then j, recomputing everything on every call.
namespace plain {

bool npr(int p);
bool prim2(int a, int b);
bool desum(int w, int& forced, int& n);
bool deprod(std::int64_t v, int& failing, int& l);
bool desum2(int w, int forced, int n);

// The findings of the scan driven by these walks, all in one block.
Findings findings(int bound);

}  // namespace plain
