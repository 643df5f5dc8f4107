// Reading the command line of a program: integers, and a bad argument shown safely in an error
// line.
#pragma once

#include <cstdint>
#include <string>

// Whether text is an optional sign and decimal digits, read into value when it fits in 64 bits
// (in_range false otherwise).
bool read_integer(const char* text, bool& in_range, std::int64_t& value);

// The argument as an error line may show it: printable ASCII as it is, a backslash doubled, and
// every other byte as an escape (\n, \t, \r, \xNN), at most 40 characters, then "...".
std::string shown_argument(const std::string& argument);

// Whether --help or -h comes among the arguments before any "--": it wins over every other
// argument, good or bad.
bool help_asked(int argc, const char* const* argv);
