// The page's text for another statement than the console's at one bound, sum after sum.
#include "statement_transcript.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dialogue.h"
#include "finding.h"
#include "scan.h"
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

  if (bound >= statement.smallest_bound() && statement.bound == BoundKind::kSum) {
    // With a bound on the sum, the console's scan of the statement's numbers, as the console's
    // own dialogue reads it.
    Scan scan(static_cast<int>(bound), 0, statement.numbers());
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
        const StatementPair pair{std::min(f.x, f.y), std::max(f.x, f.y)};
        solution(pair);
        if (!print_solution(out, f.w, pair.x, pair.y, blocks) || !out.flush()) return found;
      }
      // About a hundred reports of progress, whatever the bound.
      const double share = scan.progress();
      if (share < 1.0 && share >= told + 0.01) {
        told = share;
        progress(share, found.condition1);
      }
    }
  } else if (bound >= statement.smallest_bound()) {
    StatementPuzzle puzzle(statement, bound);
    const std::int64_t first = statement.smallest_sum();
    const std::int64_t last = statement.largest_sum(bound);
    // About a hundred reports of progress, whatever the bound.
    const std::int64_t step = std::max<std::int64_t>(128, (last - first + 1) / 100 / 128 * 128);
    // The sums in windows of 128 from an even one, whose odd sums are asked 64 at a time: the
    // lanes rule out most of those with two decompositions that pass before any is walked.
    for (std::int64_t w = first - first % 2; w <= last; w += 128) {
      if (w > first && (w - first) % step < 128) {
        progress(static_cast<double>(w - first) / static_cast<double>(last - first + 1),
                 found.condition1);
      }
      const std::uint64_t meets = puzzle.condition1_lanes(w + 1);
      const std::uint64_t two = puzzle.two_passing_lanes(w + 1, meets);
      for (std::int64_t s = std::max(w, first); s < w + 128 && s <= last; ++s) {
        const std::uint64_t lane = std::uint64_t{1} << ((s - w) / 2);
        if (s % 2 == 1 ? (meets & lane) == 0 : !puzzle.condition1(s)) continue;
        ++found.condition1;
        StatementPair pair;
        if ((s % 2 == 1 && (two & lane) != 0) || puzzle.passing_decompositions(s, pair) != 1) {
          print_failed_sum(out, s);
          continue;
        }
        ++found.solutions;
        solution(pair);
        if (!print_solution(out, s, pair.x, pair.y, blocks) || !out.flush()) return found;
      }
    }
  }
  progress(1.0, found.condition1);
  print_verdict_line(out, name.c_str(), bound, static_cast<std::size_t>(found.solutions));
  found.written = out.flush();
  return found;
}
