// The readers of the options every program of the puzzle spells alike.
#include "puzzle_options.h"

#include <cstdint>
#include <string>

bool read_lowest(const char* value, int& lowest, std::string& error) {
  const std::string text = value;
  // The text is compared whole, so "02" or "+3" is refused too, and lowest keeps its value on
  // refusal.
  if (text != "2" && text != "3") {
    error = "--menor admite 2 o 3, no '" + shown_argument(text) + "'";
    return false;
  }
  // The text is one digit here: '3' - '0' gives 3.
  lowest = text[0] - '0';
  return true;
}

bool read_threads(const char* value, unsigned& threads, std::string& error) {
  bool in_range = false;
  std::int64_t n = 0;
  // n is signed and 64 bits wide, so -1 fails the lower test and the cast below cannot wrap.
  if (!read_integer(value, in_range, n) || !in_range || n < 1 || n > kMostThreads) {
    error = "--hilos admite un numero de 1 a " + std::to_string(kMostThreads) + ", no '" +
            shown_argument(value) + "'";
    return false;
  }
  threads = static_cast<unsigned>(n);
  return true;
}
