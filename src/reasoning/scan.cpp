// What the scan finds for one sum: condition 1, then condition 3 where it holds.
#include "scan.h"

#include <cstdint>
#include <optional>

#include "knowledge.h"
#include "sum_blocks.h"

namespace {

// The finding for the odd sum w, which meets condition 1.
std::optional<Finding> finding_at(const Knowledge& k, std::int64_t w, bool fails3,
                                  Knowledge::Scratch& scratch) {
  Finding f;
  f.w = w;
  int x = 0;
  int y = 0;
  f.condition3 = !fails3 && k.condition3(w, x, y, scratch);
  if (f.condition3) f.pair = {x, y};
  return f;
}

}  // namespace

// The blocks of the bound, each finding its own sums.
struct Scan::State {
  State(int bound, unsigned threads, Numbers numbers) : blocks(bound, threads, numbers) {}
  SumBlocks<Finding, Knowledge::Scratch, finding_at> blocks;
};

Scan::Scan(int bound, unsigned threads, Numbers numbers)
    : state_(std::make_unique<State>(bound, threads, numbers)) {}

Scan::~Scan() = default;

bool Scan::next(std::vector<Finding>& out) { return state_->blocks.next(out); }

double Scan::progress() const { return state_->blocks.progress(); }
