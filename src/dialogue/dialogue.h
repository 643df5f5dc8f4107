// The console conversation: statement, bound, scan over the sums, verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "finding.h"
#include "output.h"

// Reads one integer by formatted extraction and stores it in bound only when a
// whole signed 32-bit value was read; on any failure bound keeps its value.
void read_bound(std::istream& in, int& bound);

// Shows a consistency tag of the five tests of puzzle.h the console's way, on standard output as
// it comes: what report_tag is set to wherever the tags are to be seen.
void print_tag(const char* tag);

// Where the dialogue gets the findings for the bound it has read; tests swap
// in other reasoning.
using Reasoning = std::function<Findings(int bound)>;

// The program's own reasoning: the scan of scan.h.
Findings puzzle_findings(int bound);

// The bound of a conversation that could not read one.
constexpr int kUnreadBound = 200;

// What a conversation found.
struct Conversation {
  // The whole conversation was written; false when a write failed and ended it.
  bool written = false;
  // The bound SM it read, or 200 when none could be read.
  int bound = kUnreadBound;
  // Every pair that meets condition 3 below the bound, in order of its sum.
  std::vector<Finding> solutions;
};

// Told where each solution block lies in the conversation's text, by the block's first byte and
// the byte after its closing line of stars, counted as Output::position() counts them. Each call
// comes when the text has reached that byte and before anything after it is put: whatever the
// Output has handed on by then lies before it. The block takes the sum's line, an empty line, and
// the lines from its first line of stars to its last.
class SolutionBlocks {
 public:
  // A solution block begins at byte `at`.
  virtual void block_begins(std::int64_t at) = 0;
  // The block begun last ends just before byte `at`.
  virtual void block_ends(std::int64_t at) = 0;

 protected:
  ~SolutionBlocks() = default;
};

// The lines of the transcript, for every statement's: the sum w and the block announcing the pair
// (x, y) that is its solution, telling blocks (when given) where the block lies, with its two
// middle lines flushed as the console shows them at once; the two lines of a sum that meets
// condition 1 but not condition 3, straight into the output's buffer where it can take them (they
// are nearly all of a long transcript); and the verdict's line, with the bound by its name.
bool print_solution(Output& out, std::int64_t w, std::int64_t x, std::int64_t y,
                    SolutionBlocks* blocks);
void print_failed_sum(Output& out, std::int64_t w);
void print_verdict_line(Output& out, const char* name, std::int64_t bound, std::size_t solutions);

// Prints the statement, reads SM from in, scans every sum below it and prints the verdict, all on
// out, telling blocks (when given) where each solution block lies. Stops at the first failed write.
// Leaves the bound in SM and each solution in X and Y, as the five tests of puzzle.h expect.
Conversation converse(std::istream& in, Output& out, Reasoning reasoning = puzzle_findings,
                      SolutionBlocks* blocks = nullptr);

// The same on std::cout.
Conversation converse(std::istream& in, Reasoning reasoning = puzzle_findings);
