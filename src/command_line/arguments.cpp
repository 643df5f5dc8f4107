// Reading the command line: a program's table of operands and options, integers, and bad
// arguments shown safely.
#include "arguments.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The column where the help lines of each operand and option begin, after two spaces and the name.
constexpr std::size_t kHelpColumn = 15;

// How many modes a set of them holds.
int mode_count(unsigned modes) {
  int count = 0;
  for (; modes != 0; modes &= modes - 1) ++count;
  return count;
}

// Appends an operand's or option's entry of the help: its name, then its lines in their column;
// a name too long for the column takes a line of its own.
void append_entry(std::string& text, const std::string& name, const char* help) {
  const std::size_t room = kHelpColumn - 2;
  text += "  " + name;
  if (name.size() + 2 > room) {
    text += "\n" + std::string(kHelpColumn, ' ');
  } else {
    text += std::string(room - name.size(), ' ');
  }
  for (const char* c = help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text += std::string(kHelpColumn, ' ');
  }
  text += "\n";
}

// The option's name in the help's list: its short spelling too, and its value's name.
std::string option_name(const OptionEntry& option) {
  std::string name = option.short_spelling != nullptr
                         ? std::string(option.short_spelling) + ", " + option.spelling
                         : std::string(option.spelling);
  if (option.value != nullptr) name += std::string(" ") + option.value;
  return name;
}

// The option that selects the mode, or null when none does.
const OptionEntry* selector_of(const CommandLine& line, unsigned mode) {
  for (const OptionEntry& option : line.options) {
    if (option.selects == mode) return &option;
  }
  return nullptr;
}

// The option given by that spelling, or null.
const OptionEntry* option_spelled(const CommandLine& line, const std::string& argument) {
  for (const OptionEntry& option : line.options) {
    if (argument == option.spelling ||
        (option.short_spelling != nullptr && argument == option.short_spelling)) {
      return &option;
    }
  }
  return nullptr;
}

}  // namespace

// Whether text is an optional sign and decimal digits, read into value when
// it fits in 64 bits (out of range otherwise): from INT64_MIN to INT64_MAX, both included.
bool read_integer(const char* text, bool& in_range, std::int64_t& value) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p == '\0') return false;
  // The magnitude is gathered unsigned, since INT64_MIN's has no positive int64_t.
  const std::uint64_t most = negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX};
  std::uint64_t magnitude = 0;
  in_range = true;
  value = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    const auto digit = static_cast<std::uint64_t>(*p - '0');
    if (magnitude > (most - digit) / 10) in_range = false;
    if (in_range) magnitude = magnitude * 10 + digit;
  }
  if (in_range) {
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  }
  return true;
}

// The argument as an error line may show it: printable ASCII as it is, a backslash doubled,
// and every other byte as an escape (\n, \t, \r, \xNN), so that no argument can split the
// line or reach the terminal as a control sequence. Bytes from 0x80 on are escaped as well: the
// program's own texts are plain ASCII, and the console's code page decides what they would look
// like. Past `most` characters the rest gives way to "...".
std::string shown_argument(const std::string& argument, std::size_t most) {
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
    if (text.size() + piece.size() > most) return text + "...";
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

std::string usage_text(const CommandLine& line) {
  const OptionEntry* help = nullptr;
  const OptionEntry* end = nullptr;
  for (const OptionEntry& option : line.options) {
    if (option.role == OptionRole::kHelp) help = &option;
    if (option.role == OptionRole::kEndOfOptions) end = &option;
  }
  // A form longer than a line goes on below, under the first word after the program's name.
  constexpr std::size_t kWidth = 79;
  const std::string indent(std::string("     ").size() + std::strlen(line.program) + 1, ' ');
  std::string text;
  for (std::size_t k = 0; k < line.forms.size(); ++k) {
    const FormEntry& form = line.forms[k];
    std::string current = std::string(k == 0 ? "Uso: " : "     ") + line.program;
    const auto word = [&](const std::string& piece) {
      if (current.size() + 1 + piece.size() > kWidth && current.size() > indent.size()) {
        text += current + "\n";
        current = indent.substr(1);
      }
      current += " " + piece;
    };
    const OptionEntry* selector = selector_of(line, form.mode);
    if (selector != nullptr) word(selector->spelling);
    // The options of this form alone come before those it shares with more forms.
    std::vector<const OptionEntry*> own;
    for (const OptionEntry& option : line.options) {
      if (option.role == OptionRole::kOrdinary && option.selects == 0 &&
          (option.modes & form.mode) != 0) {
        own.push_back(&option);
      }
    }
    std::stable_sort(own.begin(), own.end(), [](const OptionEntry* a, const OptionEntry* b) {
      return mode_count(a->modes) < mode_count(b->modes);
    });
    for (const OptionEntry* option : own) {
      std::string piece = std::string("[") + option->spelling;
      if (option->value != nullptr) piece += std::string(" ") + option->value;
      word(piece + "]");
    }
    if (end != nullptr) word(std::string("[") + end->spelling + "]");
    word(form.operands);
    text += current + "\n";
  }
  if (help != nullptr) text += std::string("     ") + line.program + " " + help->spelling + "\n";
  text += std::string("\n") + line.about + "\n";
  for (const OperandEntry& operand : line.operands) append_entry(text, operand.name, operand.help);
  for (const OptionEntry& option : line.options) {
    append_entry(text, option_name(option), option.help);
  }
  return text;
}

bool read_command_line(const CommandLine& line, int argc, const char* const* argv,
                       const ArgumentReaders& readers, bool& help, unsigned& mode,
                       std::string& error) {
  help = help_asked(argc, argv);
  mode = line.default_mode;
  if (help) return true;
  std::vector<const OptionEntry*> given;  // in the order given
  bool options_ended = false;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    const OptionEntry* option = options_ended ? nullptr : option_spelled(line, argument);
    if (option != nullptr && option->role == OptionRole::kEndOfOptions) {
      options_ended = true;
      continue;
    }
    if (option != nullptr) {
      // Which of two values would count is anyone's guess: neither does.
      if (std::find(given.begin(), given.end(), option) != given.end()) {
        error = std::string(option->spelling) + " se repite: cada opcion se admite una sola vez";
        return false;
      }
      given.push_back(option);
      const char* value = nullptr;
      if (option->value != nullptr) {
        if (k + 1 >= argc) {
          error = option->missing;
          return false;
        }
        value = argv[++k];
      }
      if (!readers.option(option->id, value, error)) return false;
      continue;
    }
    bool in_range = false;
    std::int64_t number = 0;
    if (!options_ended && argument.size() > 1 && argument[0] == '-' &&
        !read_integer(argument.c_str(), in_range, number)) {
      error = "opcion desconocida '" + shown_argument(argument) + "' (" + line.program +
              " --help explica el uso)";
      return false;
    }
    if (!readers.operand(argument, error)) return false;
  }
  // Two modes at once, named in the table's order.
  const OptionEntry* selected = nullptr;
  for (const OptionEntry& option : line.options) {
    if (option.selects == 0 || std::find(given.begin(), given.end(), &option) == given.end()) {
      continue;
    }
    if (selected != nullptr) {
      error =
          std::string(selected->spelling) + " y " + option.spelling + " no van juntas: elige una";
      return false;
    }
    selected = &option;
  }
  if (selected != nullptr) mode = selected->selects;
  // An option of other modes, the last one given of them.
  for (auto at = given.rbegin(); at != given.rend(); ++at) {
    const OptionEntry& option = **at;
    if ((option.modes & mode) != 0) continue;
    error = option.spelling;
    if (selected != nullptr) {
      error += std::string(" no vale con ") + selected->spelling;
      return false;
    }
    // Outside its modes with none chosen: the options that choose them.
    std::vector<const char*> choosers;
    for (const OptionEntry& other : line.options) {
      if (other.selects != 0 && (other.selects & option.modes) != 0) {
        choosers.push_back(other.spelling);
      }
    }
    error += " solo vale con ";
    for (std::size_t k = 0; k < choosers.size(); ++k) {
      if (k > 0) error += k + 1 == choosers.size() ? " o " : ", ";
      error += choosers[k];
    }
    return false;
  }
  return true;
}
