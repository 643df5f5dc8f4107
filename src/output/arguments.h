// Reading the command line of a program: its table of operands and options, integers, and a bad
// argument shown safely in an error line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Whether text is an optional sign and decimal digits, read into value when it fits in 64 bits
// (in_range false otherwise).
bool read_integer(const char* text, bool& in_range, std::int64_t& value);

// The argument as an error line may show it: printable ASCII as it is, a backslash doubled, and
// every other byte as an escape (\n, \t, \r, \xNN), at most `most` characters, then "...". A
// file's name is shown longer, since its end may be what tells it from another.
std::string shown_argument(const std::string& argument, std::size_t most = 40);

// Whether --help or -h comes among the arguments before any "--": it wins over every other
// argument, good or bad.
bool help_asked(int argc, const char* const* argv);

// The elements of a fixed array, for the tables below.
template <typename T>
struct Items {
  // Implicit, so that a table names its arrays as they are.
  template <std::size_t N>
  constexpr Items(const T (&items)[N]) : begin_(items), size_(N) {}
  const T* begin() const { return begin_; }
  const T* end() const { return begin_ + size_; }
  std::size_t size() const { return size_; }
  const T& operator[](std::size_t k) const { return begin_[k]; }

 private:
  const T* begin_;
  std::size_t size_;
};

// An operand, as the help lists it: its name and its help lines (one '\n' between two).
struct OperandEntry {
  const char* name;
  const char* help;
};

// What an option does to the reading of the rest.
enum class OptionRole {
  kOrdinary,      // read by the program
  kHelp,          // asks for the help alone, whatever else is there
  kEndOfOptions,  // every argument after it is an operand
};

// An option: its spellings, whether it takes a value, the modes it belongs to and its help lines.
// A mode is one bit of a program's own; an option that selects a mode belongs to that mode alone,
// and an ordinary option given in a mode it does not belong to is refused.
struct OptionEntry {
  int id;                      // the program's own name for it, handed to its reader
  const char* spelling;        // "--menor"
  const char* short_spelling;  // "-h", or null
  const char* value;           // its value's name in the help ("N"), or null when it takes none
  const char* missing;         // with a value: the error when none follows it
  unsigned modes;              // the modes it belongs to
  unsigned selects;            // the mode it selects, or 0
  const char* help;            // its help lines, one '\n' between two
  OptionRole role;
};

// The entry of -h and --help, alike in every program.
constexpr OptionEntry help_entry(int id, unsigned modes) {
  return {id,
          "--help",
          "-h",
          nullptr,
          nullptr,
          modes,
          0,
          "muestra esta ayuda y nada mas, aunque haya otros argumentos",
          OptionRole::kHelp};
}

// The entry of "--", with what follows it in the program's words.
constexpr OptionEntry end_of_options_entry(int id, unsigned modes, const char* help) {
  return {id, "--", nullptr, nullptr, nullptr, modes, 0, help, OptionRole::kEndOfOptions};
}

// One way of calling the program, for the first lines of the help: the mode, and its operands.
struct FormEntry {
  unsigned mode;
  const char* operands;  // "SM X Y", "[LIMITE]"
};

// A program's whole command line in one place: both the reading of the arguments and the help
// text come from it, so that an option is added by adding its entry.
struct CommandLine {
  const char* program;    // "sumprod-mapa"
  unsigned default_mode;  // the mode when no option selects one
  Items<FormEntry> forms;
  const char* about;  // the paragraph between the forms and the list, lines ending in '\n'
  Items<OperandEntry> operands;
  Items<OptionEntry> options;
};

// The help text: the forms, the paragraph, then every operand and option with its help lines.
std::string usage_text(const CommandLine& line);

// What a program does with the arguments the table does not settle: an ordinary option given
// (value null when it takes none), and an operand. Each answers false, with error set, to
// refuse the argument.
struct ArgumentReaders {
  std::function<bool(int id, const char* value, std::string& error)> option;
  std::function<bool(const std::string& operand, std::string& error)> operand;
};

// Reads the arguments after the program's name by its table. --help (or -h) anywhere before "--"
// asks for the usage alone: help is then true and nothing else is read. On a bad argument answers
// false with the line that says why in error (without its full stop and line break): an unknown
// option, a repeated one, a missing value, two modes at once, an option outside the mode chosen,
// or whatever the readers refuse. mode is the mode chosen.
bool read_command_line(const CommandLine& line, int argc, const char* const* argv,
                       const ArgumentReaders& readers, bool& help, unsigned& mode,
                       std::string& error);

// The options that choose the statement of the puzzle, one spelling and one help for every
// program: a bound on each number instead of the sum, the least number, equal numbers.
constexpr OptionEntry each_entry(int id, unsigned modes) {
  return {id,
          "--cada",
          nullptr,
          nullptr,
          nullptr,
          modes,
          0,
          "el limite es de cada numero (x, y <= M) y no de la suma\n"
          "(x + y < SM); la explicacion dice entonces aparte si S no sabe\n"
          "el par (condicion 01), pues las sumas mayores, 2M - 1 y 2M,\n"
          "tienen una sola descomposicion",
          OptionRole::kOrdinary};
}
constexpr OptionEntry lowest_entry(int id, unsigned modes) {
  return {id,
          "--menor",
          nullptr,
          "N",
          "falta el menor numero tras --menor (2 o 3)",
          modes,
          0,
          "el menor numero admitido: 2, como en sumprod, o 3 (si falta, 2)",
          OptionRole::kOrdinary};
}
constexpr OptionEntry equal_entry(int id, unsigned modes) {
  return {id,
          "--iguales",
          nullptr,
          nullptr,
          nullptr,
          modes,
          0,
          "los dos numeros pueden ser iguales",
          OptionRole::kOrdinary};
}

// Reads the value of --menor into lowest: 2 or 3, or false with the reason in error.
bool read_lowest(const char* value, int& lowest, std::string& error);
