// The console conversation: statement, bound, scan over the sums, verdict.
#pragma once

#include <istream>

// Reads one integer by formatted extraction and stores it in bound only when a
// whole signed 32-bit value was read; on any failure bound keeps its value.
void read_bound(std::istream& in, int& bound);

// The answers the scan needs for each sum; tests swap in other reasoning.
struct Reasoning {
  bool (*condition1)(int w);
  bool (*condition3)(int w);  // asked only after condition1(w); on true X, Y hold the pair
};

// The program's own reasoning.
extern const Reasoning kPuzzleReasoning;

// Prints the statement, reads SM from in, scans every sum below it and prints
// the verdict, all on std::cout.
void converse(std::istream& in, const Reasoning& reasoning = kPuzzleReasoning);
