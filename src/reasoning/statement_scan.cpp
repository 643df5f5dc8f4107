// The scan of one bound under any statement: the console's scan with a bound on the sum, its
// blocks and then the entering sums with a bound on each number.
#include "statement_scan.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "finding.h"
#include "knowledge.h"
#include "scan.h"
#include "sum_blocks.h"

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

// The finding for the odd sum w, which meets condition 1, with a bound on each number; none for a
// sum that fails condition 3 when only the solutions are wanted.
template <bool kSolutionsOnly>
std::optional<StatementFinding> each_finding_at(const Knowledge& k, std::int64_t w, bool fails3,
                                                Knowledge::Scratch& scratch) {
  int x = 0;
  int y = 0;
  StatementFinding f{w, !fails3 && k.condition3(w, x, y, scratch), {}};
  if (kSolutionsOnly && !f.condition3) return std::nullopt;
  if (f.condition3) f.pair = {std::min(x, y), std::max(x, y)};
  return f;
}

// With a bound on each number: the console's blocks of the bound, then the entering sums past them.
template <bool kSolutionsOnly>
struct EachScan final : StatementScan::State {
  EachScan(const Statement& statement, std::int64_t bound, unsigned threads)
      : blocks(static_cast<int>(bound), threads, statement.numbers(), false, BoundKind::kEach) {}

  bool next(std::vector<StatementFinding>& out) override {
    out.clear();
    if (blocks_done) return false;
    if (blocks.next(out)) return true;
    blocks_done = true;
    const Knowledge& k = blocks.knowledge();
    Knowledge::Scratch scratch;
    for (const std::int64_t s : k.entering_sums()) {
      int x = 0;
      int y = 0;
      StatementFinding f{s, k.passing_decompositions(s, x, y, scratch) == 1, {}};
      if (f.condition3) f.pair = {std::min(x, y), std::max(x, y)};
      if (f.condition3 || !kSolutionsOnly) out.push_back(f);
    }
    return true;
  }
  double progress() const override { return blocks_done ? 1.0 : blocks.progress(); }

  SumBlocks<StatementFinding, Knowledge::Scratch, each_finding_at<kSolutionsOnly>> blocks;
  bool blocks_done = false;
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
    if (solutions_only) {
      state_ = std::make_unique<EachScan<true>>(statement, bound, threads);
    } else {
      state_ = std::make_unique<EachScan<false>>(statement, bound, threads);
    }
  }
}

StatementScan::~StatementScan() = default;

bool StatementScan::next(std::vector<StatementFinding>& out) { return state_->next(out); }

double StatementScan::progress() const { return state_->progress(); }
