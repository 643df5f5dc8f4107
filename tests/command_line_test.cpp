// A command line read and its help written from one table: modes, values, repeats, long names;
// the integers it reads, and the help's texts with numbers put together when compiled.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "arguments.h"

namespace {

// Three modes: the default one and two that an option selects.
constexpr unsigned kPlain = 1;
// The modes are single bits, so the modes that admit an option can be joined with |: kFirst |
// kSecond is 6, and kPlain, which is 1, is not in it.
constexpr unsigned kFirst = 2;
constexpr unsigned kSecond = 4;

// The values run from 0 in this order and the readers below write them into their record, so the
// expected strings depend on it: --nivel is o3 and --nombre-largo is o4. A new entry anywhere but
// at the end changes those strings.
enum { kWide, kFirstOption, kSecondOption, kLevel, kLong, kHelp, kEnd };

// One usage line per mode, with the operands it takes. The order here is the order of the lines in
// the help.
const FormEntry kForms[] = {{kPlain, "[N]"}, {kFirst, "N M"}, {kSecond, "[N]"}};
// The line break inside the text checks that a second line is indented to the column where the
// first one starts.
const OperandEntry kOperands[] = {{"N", "un numero\nen dos lineas"}};
// After the id come the long name, the short one, the name of the value, the message when that
// value is missing, the modes that admit the option, the mode it selects (0 for none), the help
// text and the role. --nivel is admitted in two modes but selects neither, so it can come before
// the option that does.
const OptionEntry kOptions[] = {
    {kWide, "--ancho", nullptr, nullptr, nullptr, kPlain | kFirst | kSecond, 0, "en todo",
     OptionRole::kOrdinary},
    {kFirstOption, "--uno", nullptr, nullptr, nullptr, kFirst, kFirst, "el primero",
     OptionRole::kOrdinary},
    {kSecondOption, "--dos", nullptr, nullptr, nullptr, kSecond, kSecond, "el segundo",
     OptionRole::kOrdinary},
    {kLevel, "--nivel", nullptr, "K", "falta K tras --nivel", kFirst | kSecond, 0, "un nivel",
     OptionRole::kOrdinary},
    {kLong, "--nombre-largo", nullptr, "ARCHIVO", "falta el archivo", kPlain, 0, "uno\ny dos",
     OptionRole::kOrdinary},
    {kHelp, "--help", "-h", nullptr, nullptr, kPlain | kFirst | kSecond, 0, "ayuda",
     OptionRole::kHelp},
    {kEnd, "--", nullptr, nullptr, nullptr, kPlain | kFirst | kSecond, 0, "fin",
     OptionRole::kEndOfOptions},
};
const CommandLine kLine = {"prueba", kPlain, kForms, "Parrafo.\n", kOperands, kOptions};

// The texts start after 15 characters: "-h, --help" takes 2 of indent, 10 of its own and 3 of gap.
// "--nombre-largo ARCHIVO" has 22 characters and cannot fit, so its text begins on the next line,
// at the same column.
TEST(CommandLineTable, HelpTextFromTheTable) {
  // Each form's own options before those it shares; a name too wide for its column on a line of
  // its own.
  EXPECT_EQ(usage_text(kLine),
            "Uso: prueba [--nombre-largo ARCHIVO] [--ancho] [--] [N]\n"
            "     prueba --uno [--nivel K] [--ancho] [--] N M\n"
            "     prueba --dos [--nivel K] [--ancho] [--] [N]\n"
            "     prueba --help\n"
            "\n"
            "Parrafo.\n"
            "\n"
            "  N            un numero\n"
            "               en dos lineas\n"
            "  --ancho      en todo\n"
            "  --uno        el primero\n"
            "  --dos        el segundo\n"
            "  --nivel K    un nivel\n"
            "  --nombre-largo ARCHIVO\n"
            "               uno\n"
            "               y dos\n"
            "  -h, --help   ayuda\n"
            "  --           fin\n");
}

// Each case goes through the same table with readers that record what they are handed, so one
// string checks ids, values and order together. Options and operands are both recorded as they
// come: "--uno --nivel 3 1 2" gives "o1 o3=3 n1 n2 ".
TEST(CommandLineTable, ReadsOrRefusesByTheTable) {
  const struct {
    std::vector<const char*> arguments;
    const char* error;  // empty when accepted
    unsigned mode;      // when accepted
    const char* read;   // what the readers saw, in order
  } cases[] = {
      {{}, "", kPlain, ""},
      {{"--ancho", "7", "--nombre-largo", "f"}, "", kPlain, "o0 n7 o4=f "},
      {{"--uno", "--nivel", "3", "1", "2"}, "", kFirst, "o1 o3=3 n1 n2 "},
      {{"--nivel", "3", "--dos"}, "", kSecond, "o3=3 o2 "},
      // A value is taken whatever it looks like; after "--" everything is an operand.
      {{"--dos", "--nivel", "--ancho"}, "", kSecond, "o2 o3=--ancho "},
      {{"--", "--ancho", "-x"}, "", kPlain, "n--ancho n-x "},
      {{"-5", "--help"}, "", kPlain, "help"},
      // Every option once at most, whatever its values.
      {{"--nivel", "3", "--uno", "--nivel", "3"},
       "--nivel se repite: cada opcion se admite una sola vez",
       0,
       ""},
      {{"--ancho", "--ancho"}, "--ancho se repite: cada opcion se admite una sola vez", 0, ""},
      {{"--dos", "--nivel"}, "falta K tras --nivel", 0, ""},
      {{"--x"}, "opcion desconocida '--x' (prueba --help explica el uso)", 0, ""},
      {{"--dos", "--uno"}, "--uno y --dos no van juntas: elige una", 0, ""},
      // The last option given outside the mode is named, with what would admit it.
      {{"--nivel", "1", "--nombre-largo", "f", "--uno"}, "--nombre-largo no vale con --uno", 0, ""},
      {{"--nombre-largo", "f", "--nivel", "1"}, "--nivel solo vale con --uno o --dos", 0, ""},
      // A reader's refusal stops the reading.
      {{"--nivel", "9", "x"}, "nivel 9", 0, ""},
      {{"bad", "--x"}, "operando bad", 0, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    // The program name takes the place of argv[0], as in main. No null pointer follows the last
    // argument, so the count passed below is the only mark of the end.
    std::vector<const char*> argv = {"prueba"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string read;
    const ArgumentReaders readers = {
        [&read](int id, const char* value, std::string& error) {
          // The value 9 stands for one the program would refuse. The reader's own message must
          // come back unchanged as the error.
          if (value != nullptr && std::string(value) == "9") {
            error = "nivel 9";
            return false;
          }
          // A null value means the option takes none and is recorded as "o0 "; with a value it
          // becomes "o4=f ".
          read +=
              "o" + std::to_string(id) + (value != nullptr ? "=" + std::string(value) : "") + " ";
          return true;
        },
        [&read](const std::string& operand, std::string& error) {
          if (operand == "bad") {
            error = "operando bad";
            return false;
          }
          read += "n" + operand + " ";
          return true;
        },
    };
    bool help = false;
    unsigned mode = 0;
    std::string error;
    const bool accepted = read_command_line(kLine, static_cast<int>(argv.size()), argv.data(),
                                            readers, help, mode, error);
    EXPECT_EQ(error, c.error);
    // A refusal must come with a message and an acceptance without one, so the expected error
    // alone decides both checks.
    EXPECT_EQ(accepted, *c.error == '\0');
    // Mode and record are compared only on acceptance; the rows that expect an error hold 0 and ""
    // there just to fill the fields.
    if (accepted) {
      EXPECT_EQ(mode, c.mode);
      // Once help is asked for, the word "help" replaces the record, so the case with -5 before
      // --help does not check whether the operand was read.
      EXPECT_EQ(help ? std::string("help") : read, c.read);
    }
  }
}

// Being an integer and fitting in 64 bits are two separate answers: "99999999999999999999" is an
// integer out of range, while "1e6" is no integer at all. The negative side reaches one further
// than the positive, so 9223372036854775808 fits only with its minus sign.
TEST(ReadInteger, EveryInt64AndNothingElse) {
  const struct {
    const char* text;
    bool integer;
    bool in_range;
    std::int64_t value;
  } cases[] = {
      {"0", true, true, 0},
      {"-0", true, true, 0},
      {"+17", true, true, 17},
      {"007", true, true, 7},
      // Both ends of 64 bits and the numbers beside them.
      {"9223372036854775800", true, true, 9223372036854775800},
      {"9223372036854775807", true, true, INT64_MAX},
      {"9223372036854775808", true, false, 0},
      {"-9223372036854775808", true, true, INT64_MIN},
      {"-9223372036854775809", true, false, 0},
      {"99999999999999999999", true, false, 0},
      {"", false, false, 0},
      {"-", false, false, 0},
      {"1e6", false, false, 0},
      {"--5", false, false, 0},
      {" 5", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, and a number in range expects true, so a call that left either variable
    // untouched would fail there.
    bool in_range = false;
    std::int64_t value = -1;
    ASSERT_EQ(read_integer(c.text, in_range, value), c.integer);
    if (!c.integer) continue;
    EXPECT_EQ(in_range, c.in_range);
    // The value is compared only when it fits; the 0 in the out-of-range rows is never looked at.
    if (c.in_range) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// A help text put together when compiled writes its numbers as read_integer reads them, at both
// ends of 64 bits too, and is whole before main: it is a constant.
TEST(StaticHelpText, WritesItsNumbersInDecimal) {
  constexpr auto text = static_text<80>("de ", 6, " a ", INT32_MAX, ", ", 0, ", ", -7);
  static_assert(text.size == 24, "built when compiled");
  EXPECT_STREQ(text.text, "de 6 a 2147483647, 0, -7");
  for (const std::int64_t n : {INT64_MIN, INT64_MIN + 1, std::int64_t{-10}, std::int64_t{9},
                               std::int64_t{10}, INT64_MAX}) {
    const auto written = static_text<24>(n);
    EXPECT_EQ(written.text, std::to_string(n));
    EXPECT_EQ(written.size, std::to_string(n).size());
  }
}

}  // namespace
