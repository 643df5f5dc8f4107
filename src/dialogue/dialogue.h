// The console conversation: statement, bound, scan over the sums, verdict.
#pragma once

#include <functional>
#include <istream>

#include "finding.h"
#include "output.h"

// Reads one integer by formatted extraction and stores it in bound only when a
// whole signed 32-bit value was read; on any failure bound keeps its value.
void read_bound(std::istream& in, int& bound);

// Where the dialogue gets the findings for the bound it has read; tests swap
// in other reasoning.
using Reasoning = std::function<Findings(int bound)>;

// The program's own reasoning: the scan of scan.h.
Findings puzzle_findings(int bound);

// Prints the statement, reads SM from in, scans every sum below it and prints
// the verdict, all on out. Stops at the first failed write and answers false.
bool converse(std::istream& in, Output& out, Reasoning reasoning = puzzle_findings);

// The same on std::cout.
bool converse(std::istream& in, Reasoning reasoning = puzzle_findings);
