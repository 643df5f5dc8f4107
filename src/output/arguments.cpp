// Reading the command line: integers, and bad arguments shown safely.
#include "arguments.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// How many characters of an argument an error line shows at most.
constexpr std::size_t kShownLength = 40;

}  // namespace

// Whether text is an optional sign and decimal digits, read into value when
// it fits in 64 bits (out of range otherwise).
bool read_integer(const char* text, bool& in_range, std::int64_t& value) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p == '\0') return false;
  in_range = true;
  value = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (value > (INT64_MAX - 9) / 10) in_range = false;
    if (in_range) value = value * 10 + (*p - '0');
  }
  if (negative) value = -value;
  return true;
}

// The argument as an error line may show it: printable ASCII as it is, a backslash doubled,
// and every other byte as an escape (\n, \t, \r, \xNN), so that no argument can split the
// line or reach the terminal as a control sequence. Bytes from 0x80 on are escaped as well: the
// program's own texts are plain ASCII, and the console's code page decides what they would look
// like. Past kShownLength characters the rest gives way to "...".
std::string shown_argument(const std::string& argument) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    std::string piece;
    if (c == '\\') {
      piece = "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      piece = std::string(1, c);
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c == '\r') {
      piece = "\\r";
    } else {
      piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    }
    // An escape is shown whole or not at all.
    if (text.size() + piece.size() > kShownLength) return text + "...";
    text += piece;
  }
  return text;
}

bool help_asked(int argc, const char* const* argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}
