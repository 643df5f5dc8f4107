// Fuzz target: the reading of a dialogue never fails but in one plain line, and what it reads it
// writes back in words that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue_puzzle.h"

namespace {

// One line of printable ASCII, as every message of the programs is.
bool plain_line(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

[[noreturn]] void fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  dialogue::Dialogue d;
  std::string error;
  if (!dialogue::parse(text, d, error)) {
    if (!plain_line(error)) fail("not one plain line", error);
    return 0;
  }
  if (d.items.empty() || d.length() < 1 || d.length() > dialogue::kMostAnnouncements) {
    fail("accepted a dialogue of no announcement or too many", text);
  }
  const std::string words = d.text();
  dialogue::Dialogue again;
  if (!dialogue::parse(words, again, error)) fail("its own words are refused", words);
  if (again.text() != words) fail("its own words read otherwise", words);
  return 0;
}
