// The scan of one bound under any statement: the console's scan with a bound on the sum, the
// sums of StatementPuzzle in windows with a bound on each number.
#include "statement_scan.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "finding.h"
#include "scan.h"
#include "statement_puzzle.h"

struct StatementScan::State {
  virtual ~State() = default;
  virtual bool next(std::vector<StatementFinding>& out) = 0;
  virtual double progress() const = 0;
};

namespace {

// With a bound on the sum: the console's scan, its findings widened.
struct SumScan final : StatementScan::State {
  SumScan(const Statement& statement, std::int64_t bound, unsigned threads, bool only)
      : scan(static_cast<int>(bound), threads, statement.numbers()), solutions_only(only) {}

  bool next(std::vector<StatementFinding>& out) override {
    out.clear();
    if (!scan.next(block)) return false;
    for (const Finding& f : block) {
      if (solutions_only && !f.condition3) continue;
      out.push_back({f.w, f.condition3, {std::min(f.x, f.y), std::max(f.x, f.y)}});
    }
    return true;
  }
  double progress() const override { return scan.progress(); }

  Scan scan;
  bool solutions_only;
  std::vector<Finding> block;
};

// With a bound on each number: the sums in windows of 128 from an even one, whose odd sums are
// asked 64 at a time, so that the lanes rule out most of those with two decompositions that pass
// before any is walked; the even ones one by one (they meet condition 1 only while entering).
struct EachScan final : StatementScan::State {
  // Sums a block: a multiple of 128.
  static constexpr std::int64_t kBlock = std::int64_t{1} << 16;

  EachScan(const Statement& statement, std::int64_t bound, bool only)
      : puzzle(statement, bound),
        solutions_only(only),
        first(statement.smallest_sum()),
        last(statement.largest_sum(bound)),
        at(first - first % 2) {}

  bool next(std::vector<StatementFinding>& out) override {
    out.clear();
    if (at > last) return false;
    const std::int64_t end = std::min(at + kBlock, last + 1);
    for (std::int64_t w = at; w < end; w += 128) {
      const std::uint64_t meets = puzzle.condition1_lanes(w + 1);
      const std::uint64_t two = puzzle.two_passing_lanes(w + 1, meets);
      for (std::int64_t s = std::max(w, first); s < w + 128 && s <= last; ++s) {
        const std::uint64_t lane = std::uint64_t{1} << ((s - w) / 2);
        if (s % 2 == 1 ? (meets & lane) == 0 : !puzzle.condition1(s)) continue;
        StatementFinding found{s, false, {}};
        found.condition3 =
            !(s % 2 == 1 && (two & lane) != 0) && puzzle.passing_decompositions(s, found.pair) == 1;
        if (found.condition3 || !solutions_only) out.push_back(found);
      }
    }
    at = end;
    return true;
  }
  double progress() const override {
    return at > last ? 1.0
                     : static_cast<double>(at - first) / static_cast<double>(last - first + 1);
  }

  StatementPuzzle puzzle;
  bool solutions_only;
  std::int64_t first;
  std::int64_t last;
  std::int64_t at;  // the next window's first sum, even
};

// Below the smallest bound: no sums.
struct NoScan final : StatementScan::State {
  bool next(std::vector<StatementFinding>& out) override {
    out.clear();
    return false;
  }
  double progress() const override { return 1.0; }
};

}  // namespace

StatementScan::StatementScan(const Statement& statement, std::int64_t bound, unsigned threads,
                             bool solutions_only) {
  if (statement.bound == BoundKind::kNone || bound < statement.smallest_bound()) {
    state_ = std::make_unique<NoScan>();
  } else if (statement.bound == BoundKind::kSum) {
    state_ = std::make_unique<SumScan>(statement, bound, threads, solutions_only);
  } else {
    state_ = std::make_unique<EachScan>(statement, bound, solutions_only);
  }
}

StatementScan::~StatementScan() = default;

bool StatementScan::next(std::vector<StatementFinding>& out) { return state_->next(out); }

double StatementScan::progress() const { return state_->progress(); }
