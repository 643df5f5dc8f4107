// The scan of one bound under any statement with a bound: the console's blocks of sums, then the
// entering sums with a bound on each number.
#include "statement_scan.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "knowledge.h"
#include "sum_blocks.h"

struct StatementScan::State {
  virtual ~State() = default;
  virtual bool next(std::vector<Finding>& out) = 0;
  virtual double progress() const = 0;
};

namespace {

// The finding for the odd sum w, which meets condition 1; none for a sum that fails condition 3
// when only the solutions are wanted.
template <bool kSolutionsOnly>
std::optional<Finding> finding_at(const Knowledge& k, std::int64_t w, bool fails3,
                                  Knowledge::Scratch& scratch) {
  int x = 0;
  int y = 0;
  Finding f{w, !fails3 && k.condition3(w, x, y, scratch), {}};
  if (kSolutionsOnly && !f.condition3) return std::nullopt;
  if (f.condition3) f.pair = {std::min(x, y), std::max(x, y)};
  return f;
}

// The console's blocks of the bound, then the entering sums past them (none with a bound on the
// sum).
template <bool kSolutionsOnly>
struct BlocksScan final : StatementScan::State {
  BlocksScan(const Statement& statement, std::int64_t bound, unsigned threads)
      : blocks(static_cast<int>(bound), threads, statement.numbers(), false, statement.bound) {}

  bool next(std::vector<Finding>& out) override {
    out.clear();
    if (blocks_done) return false;
    if (blocks.next(out)) return true;
    blocks_done = true;
    const Knowledge& k = blocks.knowledge();
    if (k.entering_sums().empty()) return false;
    Knowledge::Scratch scratch;
    for (const std::int64_t s : k.entering_sums()) {
      int x = 0;
      int y = 0;
      Finding f{s, k.passing_decompositions(s, x, y, scratch) == 1, {}};
      if (f.condition3) f.pair = {std::min(x, y), std::max(x, y)};
      if (f.condition3 || !kSolutionsOnly) out.push_back(f);
    }
    return true;
  }
  double progress() const override { return blocks_done ? 1.0 : blocks.progress(); }

  SumBlocks<Finding, Knowledge::Scratch, finding_at<kSolutionsOnly>> blocks;
  bool blocks_done = false;
};

// Below the smallest bound: no sums.
struct NoScan final : StatementScan::State {
  bool next(std::vector<Finding>& out) override {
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
  } else if (solutions_only) {
    state_ = std::make_unique<BlocksScan<true>>(statement, bound, threads);
  } else {
    state_ = std::make_unique<BlocksScan<false>>(statement, bound, threads);
  }
}

StatementScan::~StatementScan() = default;

bool StatementScan::next(std::vector<Finding>& out) { return state_->next(out); }

double StatementScan::progress() const { return state_->progress(); }
