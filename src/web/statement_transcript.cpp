#include "statement_transcript.h"

#include <algorithm>
#include <vector>

#include "dialogue.h"
#include "statement_words.h"

StatementTranscript write_statement_transcript(const Statement& statement, std::int64_t bound,
                                               Output& out, SolutionBlocks* blocks,
                                               const StatementProgress& progress,
                                               const StatementSolution& solution) {
  StatementTranscript found;
  const std::string name = bound_name(statement);
  out << "Enunciado: " << statement_words(statement) << ", con " << name << " = " << bound
      << ".\n\n";
  if (!out.flush()) return found;

  if (bound >= statement.smallest_bound()) {
    StatementPuzzle puzzle(statement, bound);
    const std::int64_t first = 2 * statement.lowest + (statement.equal ? 0 : 1);
    const std::int64_t last = statement.largest_sum(bound);
    // About a hundred reports of progress, whatever the bound.
    const std::int64_t step = std::max<std::int64_t>(1, (last - first + 1) / 100);
    for (std::int64_t s = first; s <= last; ++s) {
      if ((s - first) % step == 0 && s > first) {
        progress(static_cast<double>(s - first) / static_cast<double>(last - first + 1),
                 found.condition1);
      }
      if (!puzzle.condition1(s)) continue;
      ++found.condition1;
      StatementPair pair;
      if (puzzle.passing_decompositions(s, pair) != 1) {
        print_failed_sum(out, s);
        continue;
      }
      ++found.solutions;
      solution(pair);
      if (!print_solution(out, s, pair.x, pair.y, blocks) || !out.flush()) return found;
    }
  }
  progress(1.0, found.condition1);
  print_verdict_line(out, name.c_str(), bound, static_cast<std::size_t>(found.solutions));
  found.written = out.flush();
  return found;
}
