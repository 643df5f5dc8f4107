// Fuzz target: the reading of the bound against a small independent model of the rule.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogue.h"

namespace {

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The rule, written out: white space is skipped, then an optional sign and
// decimal digits are taken; the value replaces previous only when there is at
// least one digit and it fits in a signed 32-bit integer.
int model(const std::string& text, int previous) {
  std::size_t k = 0;
  while (k < text.size() && is_white_space(text[k])) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  bool digits = false;
  bool fits = true;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    digits = true;
    magnitude = magnitude * 10 + (text[k] - '0');
    if (magnitude > limit) {
      fits = false;
      magnitude = limit;  // keeps the arithmetic small; the answer is settled
    }
  }
  if (!digits || !fits) return previous;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Two starting values, so that a stray write of either shows.
  for (int previous : {200, -1}) {
    std::istringstream in(text);
    int bound = previous;
    read_bound(in, bound);
    const int expected = model(text, previous);
    if (bound != expected) {
      std::fprintf(stderr, "read_bound gave %d, the rule gives %d (starting from %d)\n", bound,
                   expected, previous);
      std::abort();
    }
  }
  return 0;
}
