// The page's text for another statement than the console's at one bound, sum after sum.
#include "statement_transcript.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dialogue.h"
#include "statement_scan.h"
#include "statement_words.h"

// Writes a heading, prints each finding of the scan as a failed sum or a solution, and closes with
// the verdict. The counts grow along the way, but written turns true only at the last flush, so a
// return on failed output leaves it false beside partial counts.
StatementTranscript write_statement_transcript(const Statement& statement, std::int64_t bound,
                                               Output& out, SolutionBlocks* blocks,
                                               const StatementProgress& progress,
                                               const StatementSolution& solution) {
  StatementTranscript found;
  const std::string name = bound_name(statement);
  out << "Enunciado: " << statement_words(statement) << ", con " << name << " = " << bound
      << ".\n\n";
  if (!out.flush()) return found;

  StatementScan scan(statement, bound, 0);
  std::vector<Finding> block;
  double told = 0;
  while (scan.next(block)) {
    for (const Finding& f : block) {
      ++found.condition1;
      if (!f.condition3) {
        print_failed_sum(out, f.w);
        continue;
      }
      ++found.solutions;
      solution(f.pair);
      // Flushed at each solution, not at each failed sum.
      if (!print_solution(out, f.w, f.pair.x, f.pair.y, blocks) || !out.flush()) return found;
    }
    // About a hundred reports of progress, whatever the bound.
    const double share = scan.progress();
    // After a report at 0.25 the next waits for 0.26; a share of 1 is left to the call after the
    // loop.
    if (share < 1.0 && share >= told + 0.01) {
      told = share;
      progress(share, found.condition1);
    }
  }
  progress(1.0, found.condition1);
  print_verdict_line(out, name.c_str(), bound, static_cast<std::size_t>(found.solutions));
  found.written = out.flush();
  return found;
}
