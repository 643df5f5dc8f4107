/*
 * Goes through the candidate sums once, in increasing order, asking one StatementPuzzle about each
 * and writing the answer before moving on. The counts build up in the returned record, which also
 * comes back when a failed flush ends the work early. Its written flag turns true only if the last
 * flush succeeds.
 */
#include "statement_transcript.h"

#include <algorithm>
#include <vector>

#include "statement_words.h"
#include "verdict.h"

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
    // The smallest sum takes the lowest member twice, or the lowest and its successor when the
    // members must differ: a lowest of 2 gives 4 or 5.
    const std::int64_t first = 2 * statement.lowest + (statement.equal ? 0 : 1);
    const std::int64_t last = statement.largest_sum(bound);
    // About a hundred reports of progress, whatever the bound.
    const std::int64_t step = std::max<std::int64_t>(1, (last - first + 1) / 100);
    for (std::int64_t s = first; s <= last; ++s) {
      // With 250 sums the step is 2, giving 124 reports; the share stays below 1 until the scan is
      // over.
      if ((s - first) % step == 0 && s > first) {
        progress(static_cast<double>(s - first) / static_cast<double>(last - first + 1),
                 found.condition1);
      }
      if (!puzzle.condition1(s)) continue;
      ++found.condition1;
      const std::vector<StatementPair> passing = puzzle.passing(s, 2);
      if (passing.size() != 1) {
        out << "La suma w = " << s << " cumple la condicion 1.\n";
        out << "La suma w = " << s << " no cumple la condicion 3.\n\n";
        continue;
      }
      const StatementPair& pair = passing.front();
      ++found.solutions;
      solution(pair);
      // The block must be announced before its first byte is written, because Transcript sorts
      // text by position as it arrives.
      if (blocks != nullptr) blocks->block_begins(out.position());
      out << "La suma w = " << s << " cumple la condicion 1.\n";
      out << "\n******\nSolucion posible!\n";
      out << "x= " << pair.x << "\ty= " << pair.y << "\n";
      out << "La suma w es = " << s << "\ty el producto v = " << pair.x * pair.y << "\n";
      out << "******\n";
      if (blocks != nullptr) blocks->block_ends(out.position());
      out << "\n";
      if (!out.flush()) return found;
    }
  }
  // Also reached when the bound allows no sums, so a completed run reports a full share.
  progress(1.0, found.condition1);
  // Past two, the count makes no difference to the words.
  const auto count = static_cast<int>(std::min<std::int64_t>(found.solutions, 2));
  out << "\nLa solucion w hasta " << name << " = " << bound << " " << verdict_words(count) << ".\n";
  found.written = out.flush();
  return found;
}
