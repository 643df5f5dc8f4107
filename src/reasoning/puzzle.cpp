// The puzzle's five tests, answering exactly as the walks over candidate pairs do, by arithmetic.
#include "puzzle.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "bounds.h"
#include "factor_pairs.h"
#include "knowledge.h"
#include "numbers.h"

int SM = 200;
int X = 0;
int Y = 0;
std::function<void(const char* tag)> report_tag;

namespace {

// Hands a tag to report_tag, when it is set.
void tag(const char* text) {
  if (report_tag) report_tag(text);
}

// The knowledge for the current SM, without tables; started afresh whenever
// SM has changed. The direct questions below never need the tables.
Knowledge& knowledge() {
  static std::unique_ptr<Knowledge> current;
  if (!current || current->bound() != SM) current = std::make_unique<Knowledge>(SM);
  return *current;
}

// The lists its questions walk: the five tests share SM, X and Y, so one thread asks at a time.
Knowledge::Scratch& scratch() {
  static Knowledge::Scratch kept;
  return kept;
}

}  // namespace

// The candidate pairs are (i, j) with 2 <= i < j and i + j < SM. The
// decompositions of a sum w below SM are (i, w - i) for 2 <= i < w - i; the
// factor pairs of v are (d, v / d) for the divisors 2 <= d < v / d whose sum
// stays below SM. Products are 64-bit throughout.

// The trial division walks d = 2 ... SM - 1 and stops at the first d that
// divides p: p counts as prime when that d is p itself or no such d exists.
bool npr(int p) {
  if (p >= SM) tag("errorprim\n");
  if (p == 1) {
    tag("errorprim, 1 no primo\n");
    return false;
  }
  if (SM <= 2) return true;  // not a single divisor is tried
  if (p == 0) return false;  // 2 divides 0 and is not 0
  const std::int64_t magnitude = std::llabs(std::int64_t{p});
  if (magnitude == 1) return true;  // -1: nothing divides it
  const std::int64_t least = factorize(magnitude).prime[0];
  if (least >= SM) return true;
  return p > 0 && least == magnitude;
}

// The second member is tested only when the first is prime.
bool prim2(int a, int b) {
  if (a >= SM || b >= SM) {
    tag("errorprim\n");
    return false;
  }
  return npr(a) && npr(b);
}

// Judges every decomposition, since callers see the exact forced count.
bool desum(int w, int& forced, int& n) {
  forced = 0;
  n = 0;
  if (w >= SM) tag("Errorsusm\n");
  if (w < bounds::kSmallestSum || w >= SM) return true;  // no decomposition below the bound
  Knowledge& k = knowledge();
  for (int i = 2; i < w - i; ++i) {
    ++n;
    if (k.forced(i, w - i, scratch())) ++forced;
  }
  return forced == 0 && n != 1;
}

// Visits the divisors of v instead of every pair; each sum is judged by the
// remembered condition 1.
bool deprod(std::int64_t v, int& failing, int& l) {
  failing = 0;
  l = 0;
  // A factor pair has sum at least 2 sqrt(v), so from SM^2 / 4 on there is none.
  const std::int64_t bound = SM;
  if (v >= 6 && bound > 5 && v <= (bound * bound - 1) / 4) {
    Knowledge& k = knowledge();
    std::vector<std::int64_t> divisors;
    list_divisors(factorize(v), divisors);
    PairFilter below_the_bound;
    below_the_bound.below = bound;
    any_factor_pair(divisors, v, below_the_bound, [&](std::int64_t d, std::int64_t e) {
      ++l;
      // Only v = p * q with p, q prime has such a pair, and then it is v's only one.
      if (k.prime(d) && k.prime(e)) {
        tag("Errorxy\n");
      } else if (!k.condition1(d + e, scratch())) {
        ++failing;
      }
      return false;
    });
  }
  if (l == 1) {
    tag("Errormprimo\n");
    return false;
  }
  return failing == l - 1;
}

// Condition 2 in full for every decomposition: callers see each tag and the
// last passing pair in X and Y. The scan asks Knowledge::condition3 instead,
// which stops at the second passing decomposition.
bool desum2(int w, int forced, int n) {
  if (forced != 0) tag("error\n");
  int decompositions = 0;
  int failing = 0;
  for (int i = 2; w >= bounds::kSmallestSum && w < SM && i < w - i; ++i) {
    const int j = w - i;
    ++decompositions;
    int scratch_failing = 0;
    int scratch_l = 0;
    if (deprod(std::int64_t{i} * j, scratch_failing, scratch_l)) {
      X = i;
      Y = j;
    } else {
      ++failing;
    }
    if (scratch_l == 1) tag("Errorm\n");
  }
  if (n != decompositions) tag("Errorn2n\n");
  return failing == decompositions - 1;
}
