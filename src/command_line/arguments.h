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

// A help text with numbers in it, put together when the program is compiled: a table's text
// that names a limit takes it from where the limit is defined, and nothing is allocated before
// the program has its output (a text too long for N is a compile error).
template <std::size_t N>
struct StaticText {
  char text[N] = {};
  std::size_t size = 0;

  constexpr void add(const char* words) {
    while (*words != '\0') text[size++] = *words++;
  }
  constexpr void add(std::int64_t n) {
    if (n < 0) text[size++] = '-';
    char digits[20] = {};
    int count = 0;
    for (std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n)
                                 : static_cast<std::uint64_t>(n);
         count == 0 || m != 0; m /= 10) {
      digits[count++] = static_cast<char>('0' + m % 10);
    }
    while (count > 0) text[size++] = digits[--count];
  }
};

// The pieces, words and numbers, one after the other.
template <std::size_t N, typename... Pieces>
constexpr StaticText<N> static_text(const Pieces&... pieces) {
  StaticText<N> text;
  (text.add(pieces), ...);
  text.text[text.size] = '\0';  // and room for it
  return text;
}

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
