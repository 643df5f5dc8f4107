// The map program's arguments, its CSV read back against the map under every statement, its
// progress line on a fake terminal, and a failed write.
#include "map_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bound_map.h"
#include "output.h"
#include "progress_line.h"
#include "statement_map.h"
#include "support.h"

namespace {

// One row of the argument table. A row fills limit, csv and help for real only when accepted is
// true, and error only when it is false; the test reads just the half that applies, so the zeros,
// falses and empty texts elsewhere are padding.
struct ArgumentCase {
  // Borrowed pointers: the rows built with c_str() are good only while the strings they come from
  // live.
  std::vector<const char*> arguments;  // after the program's name
  bool accepted;
  int limit;  // when accepted
  bool csv;
  bool help;
  const char* error;  // when refused
};

// Whether an error line stays one line of printable ASCII, short whatever the arguments.
::testing::AssertionResult plain_short_line(const std::string& line) {
  // The two comparisons hold whether char is signed or not: a byte such as 0xc3 is negative where
  // char is signed and fails the first, and is 195 where it is unsigned and fails the second.
  for (const char c : line) {
    if (c < 0x20 || c > 0x7e) {
      // The cast shows byte 0xc3 as 195 on every platform, not as -61 where char is signed.
      return ::testing::AssertionFailure() << "byte " << int(static_cast<unsigned char>(c));
    }
  }
  // Some arguments below are 100000 characters long, so a line that echoed one whole would fail
  // here.
  if (line.size() > 120) return ::testing::AssertionFailure() << line.size() << " characters";
  return ::testing::AssertionSuccess();
}

TEST(MapArguments, AcceptOrRefuseWithOneLine) {
  const std::string long_text(100000, 'x');
  const std::string long_number(60, '9');
  const std::string negative_long_number = "-" + long_number;
  const std::string forty = long_text.substr(0, 40);
  const std::string forty_with_escape = long_text.substr(0, 39) + "\n";
  const ArgumentCase cases[] = {
      {{}, true, 1000000, false, false, ""},
      {{"6"}, true, 6, false, false, ""},
      {{"+2147483647"}, true, 2147483647, false, false, ""},
      {{"--csv", "100"}, true, 100, true, false, ""},
      {{"100", "--csv"}, true, 100, true, false, ""},
      // --help before "--" wins over anything else, good or bad.
      {{"-h"}, true, 1000000, false, true, ""},
      {{"--help", "abc"}, true, 1000000, false, true, ""},
      {{"5", "--bad", "--help"}, true, 1000000, false, true, ""},
      {{"--csv", "-h", "--", "x"}, true, 1000000, false, true, ""},
      // After "--" every argument is the limit's.
      {{"--"}, true, 1000000, false, false, ""},
      {{"--", "6000"}, true, 6000, false, false, ""},
      {{"--csv", "--", "+100"}, true, 100, true, false, ""},
      {{"--", "--csv"}, false, 0, false, false, "el limite '--csv' no es un numero entero"},
      {{"--", "--help"}, false, 0, false, false, "el limite '--help' no es un numero entero"},
      {{"--", "--"}, false, 0, false, false, "el limite '--' no es un numero entero"},
      {{"--", "-7"}, false, 0, false, false, "el limite debe estar entre 6 y 2147483647, no -7"},
      {{"100", "--", "200"},
       false,
       0,
       false,
       false,
       "sobra el argumento '200': solo se admite un limite"},
      // The puzzle without a bound: its own default limit, its own options.
      {{"--estables"}, true, 50000, false, false, ""},
      {{"--cuentas", "--menor", "3", "--iguales", "900"}, true, 900, false, false, ""},
      {{"--estables", "--menor"},
       false,
       0,
       false,
       false,
       "falta el menor numero tras --menor (2 o 3)"},
      // Another statement's map: the console's default limit and largest one.
      {{"--iguales"}, true, 1000000, false, false, ""},
      {{"--cada", "--menor", "3", "2147483647"}, true, 2147483647, false, false, ""},
      // The statement may come after the limit it decides.
      {{"3", "--cada"}, true, 3, false, false, ""},
      {{"7", "--menor", "3"},
       false,
       0,
       false,
       false,
       "el limite debe estar entre 8 y 2147483647 con este enunciado, no 7"},
      {{"--cada", "--cuentas"}, false, 0, false, false, "--cada no vale con --cuentas"},
      {{"--continuar", "f", "100"},
       false,
       0,
       false,
       false,
       "--continuar solo vale con --estables o --cuentas"},
      {{"--estables", "--continuar"},
       false,
       0,
       false,
       false,
       "falta el archivo de continuacion tras --continuar"},
      {{"--estables", "--continuar", ""},
       false,
       0,
       false,
       false,
       "falta el archivo de continuacion tras --continuar"},
      {{"--salida", "f", "100"},
       false,
       0,
       false,
       false,
       "--salida solo vale con --estables o --cuentas"},
      {{"--cuentas", "--salida"},
       false,
       0,
       false,
       false,
       "falta el archivo de salida tras --salida"},
      {{"--estables", "--salida", ""},
       false,
       0,
       false,
       false,
       "falta el archivo de salida tras --salida"},
      {{"--estables", "--resumen"}, false, 0, false, false, "--resumen no vale con --estables"},
      {{"--resumen", "100"}, false, 0, false, false, "--resumen solo vale con --cuentas"},
      {{"5"}, false, 0, false, false, "el limite debe estar entre 6 y 2147483647, no 5"},
      {{"-7"}, false, 0, false, false, "el limite debe estar entre 6 y 2147483647, no -7"},
      {{"2147483648"},
       false,
       0,
       false,
       false,
       "el limite debe estar entre 6 y 2147483647, no 2147483648"},
      {{"99999999999999999999999"},
       false,
       0,
       false,
       false,
       "el limite debe estar entre 6 y 2147483647, no 99999999999999999999999"},
      {{"100", "200"},
       false,
       0,
       false,
       false,
       "sobra el argumento '200': solo se admite un limite"},
      {{"1e6"}, false, 0, false, false, "el limite '1e6' no es un numero entero"},
      {{""}, false, 0, false, false, "el limite '' no es un numero entero"},
      {{"+"}, false, 0, false, false, "el limite '+' no es un numero entero"},
      {{"--csv=1"},
       false,
       0,
       false,
       false,
       "opcion desconocida '--csv=1' (sumprod-mapa --help explica el uso)"},
      // Whatever an argument holds, the line shows it escaped and cut short.
      {{"a\nb\tc\r"}, false, 0, false, false, "el limite 'a\\nb\\tc\\r' no es un numero entero"},
      {{"\x1b[2J\x7f"}, false, 0, false, false, "el limite '\\x1b[2J\\x7f' no es un numero entero"},
      {{"n\xc3\xba"
        "mero"},
       false,
       0,
       false,
       false,
       "el limite 'n\\xc3\\xbamero' no es un numero entero"},
      {{"C:\\x'"}, false, 0, false, false, "el limite 'C:\\\\x'' no es un numero entero"},
      {{"--\x9b"
        "31m"},
       false,
       0,
       false,
       false,
       "opcion desconocida '--\\x9b31m' (sumprod-mapa --help explica el uso)"},
      {{"100", "2\n"}, false, 0, false, false, "el limite '2\\n' no es un numero entero"},
      {{long_text.c_str()},
       false,
       0,
       false,
       false,
       "el limite 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' no es un numero entero"},
      // 40 characters are shown whole; an escape that would pass them is left out whole.
      {{forty.c_str()},
       false,
       0,
       false,
       false,
       "el limite 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' no es un numero entero"},
      {{forty_with_escape.c_str()},
       false,
       0,
       false,
       false,
       "el limite 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' no es un numero entero"},
      {{long_number.c_str()},
       false,
       0,
       false,
       false,
       "el limite debe estar entre 6 y 2147483647, no "
       "9999999999999999999999999999999999999999... (60 cifras)"},
      {{negative_long_number.c_str()},
       false,
       0,
       false,
       false,
       "el limite debe estar entre 6 y 2147483647, no "
       "-999999999999999999999999999999999999999... (60 cifras)"},
  };
  for (const ArgumentCase& c : cases) {
    std::vector<const char*> argv = {"sumprod-mapa"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    MapOptions options;
    std::string error;
    const bool accepted =
        parse_map_arguments(static_cast<int>(argv.size()), argv.data(), options, error);
    std::string shown;
    for (const char* argument : c.arguments) shown += std::string(argument).substr(0, 50) + " ";
    ASSERT_EQ(accepted, c.accepted) << shown << ": " << error;
    if (accepted) {
      EXPECT_EQ(options.limit, c.limit) << shown;
      EXPECT_EQ(options.csv, c.csv) << shown;
      EXPECT_EQ(options.help, c.help) << shown;
    } else {
      EXPECT_EQ(error, c.error) << shown;
      EXPECT_TRUE(plain_short_line(error)) << shown;
    }
  }
}

// The least and the largest limit of each statement's map, worked out by hand: the first bound
// that allows a pair ((2, 3) needs SM = 6, (2, 2) M = 2, ...), and the largest that map reaches.
// Every refusal tells them, whatever the number refused.
TEST(MapArguments, EachStatementTellsTheLimitsItAccepts) {
  const struct {
    std::vector<const char*> statement;
    long long least;
    long long most;
  } cases[] = {
      {{}, 6, 2147483647},
      {{"--iguales"}, 5, 2147483647},
      {{"--menor", "3"}, 8, 2147483647},
      {{"--menor", "3", "--iguales"}, 7, 2147483647},
      {{"--cada"}, 3, 2147483647},
      {{"--cada", "--iguales"}, 2, 2147483647},
      {{"--cada", "--menor", "3"}, 4, 2147483647},
      {{"--cada", "--menor", "3", "--iguales"}, 3, 2147483647},
  };
  for (const auto& c : cases) {
    const bool console = c.statement.empty();
    const std::string range = "el limite debe estar entre " + std::to_string(c.least) + " y " +
                              std::to_string(c.most) + (console ? "" : " con este enunciado") +
                              ", no ";
    for (const long long limit :
         {-1LL, c.least - 1, c.least, c.most, c.most + 1, 2147483648LL, 2147483647LL}) {
      std::vector<const char*> argv = {"sumprod-mapa"};
      argv.insert(argv.end(), c.statement.begin(), c.statement.end());
      const std::string number = std::to_string(limit);
      argv.push_back(number.c_str());
      SCOPED_TRACE(::testing::PrintToString(c.statement) + " " + number);
      MapOptions options;
      std::string error;
      const bool accepted =
          parse_map_arguments(static_cast<int>(argv.size()), argv.data(), options, error);
      EXPECT_EQ(accepted, limit >= c.least && limit <= c.most) << error;
      if (accepted) {
        EXPECT_EQ(options.limit, limit);
      } else {
        EXPECT_EQ(error, range + number);
      }
    }
  }
}

// The options of a long run reach the options whole: the checkpoint's name and the output file's
// as given, even one that looks like an option or a number; but only once.
TEST(MapArguments, CheckpointAndSummary) {
  const char* argv[] = {"sumprod-mapa", "--cuentas", "--continuar", "--csv",
                        "--resumen",    "900",       "--continuar", "12"};
  MapOptions options;
  std::string error;
  ASSERT_TRUE(parse_map_arguments(6, argv, options, error)) << error;
  EXPECT_EQ(options.resume, "--csv");
  EXPECT_FALSE(options.csv);
  EXPECT_TRUE(options.summary);
  EXPECT_EQ(options.limit, 900);
  // Given twice, it is refused like any other option.
  EXPECT_FALSE(parse_map_arguments(8, argv, options, error));
  EXPECT_EQ(error, "--continuar se repite: cada opcion se admite una sola vez");
  // So does the file of --salida, beside the checkpoint's.
  const char* to_file[] = {"sumprod-mapa", "--salida",    "900",
                           "--estables",   "--continuar", "--salida"};
  MapOptions file_options;
  ASSERT_TRUE(parse_map_arguments(6, to_file, file_options, error)) << error;
  EXPECT_EQ(file_options.output, "900");
  EXPECT_EQ(file_options.resume, "--salida");
  EXPECT_EQ(file_options.limit, 50000);
}

// The text gets at most columns - 1 characters: the full 29 of the 100% line fit at 30 columns,
// and at 29 the last one is cut. The share is rounded down, so 0.4299 shows as 42%.
TEST(MapProgressText, FitsAnyWidthWithTheLastColumnFree) {
  const struct {
    double share;
    int columns;
    const char* text;
    // Negative means not known, so rows that leave it out expect no time. Known times are rounded
    // up, and the unit changes at one and a half of the next for minutes and hours: 88.5 s gives
    // 89 s, 90 s gives 2 min, 5399 s gives 90 min and 5400 s gives 2 h.
    double seconds_left = -1;
  } cases[] = {
      {0.0, 80, "sumprod-mapa:   0% de la obra"},
      {0.4299, 80, "sumprod-mapa:  42% de la obra"},
      {1.0, 30, "sumprod-mapa: 100% de la obra"},
      {1.0, 29, "sumprod-mapa: 100% de la obr"},
      {0.5, 20, "sumprod-mapa:  50% "},
      {0.5, 2, "s"},
      {0.5, 1, ""},
      {0.5, 0, ""},
      // An estimate out of its range shows as its nearest end.
      {-0.5, 80, "sumprod-mapa:   0% de la obra"},
      {1.5, 80, "sumprod-mapa: 100% de la obra"},
      {std::nan(""), 80, "sumprod-mapa:   0% de la obra"},
      // The time left, rounded up in the unit that keeps it short; none when not known.
      {0.5, 80, "sumprod-mapa:  50% de la obra, quedan unos 1 s", 0.2},
      {0.5, 80, "sumprod-mapa:  50% de la obra, quedan unos 89 s", 88.5},
      {0.5, 80, "sumprod-mapa:  50% de la obra, quedan unos 2 min", 90},
      {0.5, 80, "sumprod-mapa:  50% de la obra, quedan unos 90 min", 5399},
      {0.5, 80, "sumprod-mapa:  50% de la obra, quedan unos 2 h", 5400},
      {0.0, 80, "sumprod-mapa:   0% de la obra, quedan unos 2 dias", 48 * 3600},
      {0.0, 80, "sumprod-mapa:   0% de la obra, quedan unos 3472222223 dias", 3e14},
      {0.0, 40, "sumprod-mapa:   0% de la obra, quedan u", 3e14},
      {0.5, 80, "sumprod-mapa:  50% de la obra", -1},
      {0.5, 80, "sumprod-mapa:  50% de la obra", std::nan("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_progress_text(c.share, c.columns, c.seconds_left), c.text)
        << c.share << ", " << c.columns << ", " << c.seconds_left;
  }
}

// Splits text into lines, and a line into its comma-separated fields.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline yields no empty part after a final separator, so it is added here: "a,b," gives three
  // parts, the last one empty. An empty text gives none.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

TEST(MapCsv, ReadsBackAsTheMap) {
  const int limit = 200000;
  std::stringbuf sink;
  Output out(&sink);
  MapOptions options;
  options.limit = limit;
  options.csv = true;
  ASSERT_TRUE(print_map(options, out));
  std::vector<std::string> lines = split(sink.str(), '\n');
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back(), "");  // the text ends with a line break
  lines.pop_back();
  EXPECT_EQ(lines.front(), "x,y,suma,producto,desde,hasta,ultimo");
  const std::vector<StatementLife> map = bound_map(limit, 0);
  ASSERT_EQ(lines.size(), map.size() + 1);
  for (std::size_t k = 0; k < map.size(); ++k) {
    const std::vector<std::string> fields = split(lines[k + 1], ',');
    ASSERT_EQ(fields.size(), 7U) << lines[k + 1];
    const StatementLife& p = map[k];
    EXPECT_EQ(std::stoi(fields[0]), p.pair.x);
    EXPECT_EQ(std::stoi(fields[1]), p.pair.y);
    EXPECT_EQ(std::stoi(fields[2]), (p.pair.x + p.pair.y));
    EXPECT_EQ(std::stoll(fields[3]), p.pair.x * p.pair.y);
    EXPECT_EQ(std::stoi(fields[4]), p.from);
    EXPECT_EQ(fields[5], p.lasting ? "" : std::to_string(p.to));
    EXPECT_EQ(fields[6], p.last.is_forever() ? "siempre" : std::to_string(p.last.last()));
  }
}

// Under every other statement the CSV has the columns the help names, and its rows read back as
// that statement's map: hasta empty for a stretch that reaches the limit, ultimo the stretch's
// last bound, which this map knows no further than the limit.
TEST(MapCsv, EveryStatementHasTheColumnsTheHelpNames) {
  const std::string header = "x,y,suma,producto,desde,hasta,ultimo";
  EXPECT_NE(std::string(map_usage()).find("en CSV: " + header + "\n"), std::string::npos);
  const int limit = 700;
  for (const int lowest : {2, 3}) {
    for (const bool equal : {false, true}) {
      for (const bool each : {false, true}) {
        MapOptions options;
        options.limit = limit;
        options.csv = true;
        options.lowest = lowest;
        options.equal = equal;
        options.each = each;
        const Statement statement = options.statement();
        if (statement.is_console()) continue;
        SCOPED_TRACE(std::to_string(lowest) + (equal ? " equal" : " distinct") +
                     (each ? " each" : " sum"));
        std::stringbuf sink;
        Output out(&sink);
        ASSERT_TRUE(print_map(options, out));
        std::vector<std::string> lines = split(sink.str(), '\n');
        ASSERT_EQ(lines.back(), "");
        lines.pop_back();
        EXPECT_EQ(lines.front(), header);
        const std::vector<StatementLife> lives = statement_map(statement, limit).lives;
        ASSERT_FALSE(lives.empty());
        ASSERT_EQ(lines.size(), lives.size() + 1);
        for (std::size_t k = 0; k < lives.size(); ++k) {
          const std::vector<std::string> fields = split(lines[k + 1], ',');
          ASSERT_EQ(fields.size(), 7U) << lines[k + 1];
          const StatementLife& life = lives[k];
          EXPECT_EQ(fields[0], std::to_string(life.pair.x));
          EXPECT_EQ(fields[1], std::to_string(life.pair.y));
          EXPECT_EQ(fields[4], std::to_string(life.from));
          EXPECT_EQ(fields[5], life.lasting ? "" : std::to_string(life.to));
          // ultimo: the stretch's last bound, past the limit too, or "siempre".
          EXPECT_EQ(fields[6],
                    life.last.is_forever() ? "siempre" : std::to_string(life.last.last()));
        }
      }
    }
  }
}

// A fake terminal for the progress line: its width, whether the output shows on it too, what it
// was sent, and a clock the test moves.
struct FakeScreen {
  int columns = 80;
  bool output_shown = false;
  std::string bytes;
  std::chrono::steady_clock::time_point now{};

  ProgressScreen screen() {
    ProgressScreen s;
    s.columns = [this] { return columns; };
    s.output_shown = output_shown;
    s.write = [this](const std::string& b) { bytes += b; };
    s.now = [this] { return now; };
    return s;
  }
  // How many times the line was drawn: each drawing, and each taking away, begins with "\r".
  long returns() const { return static_cast<long>(std::count(bytes.begin(), bytes.end(), '\r')); }
  // What the terminal shows on the line once the bytes are played.
  std::string shown() const {
    const std::string last = bytes.substr(bytes.rfind('\r') + 1);
    return last.substr(0, last.find_last_not_of(' ') + 1);
  }
};

// A long run writes between short stretches, many times a second. With its output elsewhere the
// line stays where it is and is drawn again only after a pause; with the output on a terminal
// too it gives way before each write and comes back at the next update.
TEST(MapProgressLine, IsDrawnAgainOnlyAfterAPauseUnlessItGaveWay) {
  using std::chrono::milliseconds;
  for (const bool time_left : {false, true}) {
    SCOPED_TRACE(time_left ? "with the time left" : "without");
    FakeScreen elsewhere;
    {
      ProgressLine line(time_left, elsewhere.screen());
      for (int k = 0; k < 1000; ++k) {
        elsewhere.now += milliseconds(1);
        line.update(k / 1000.0);
        line.make_way();
      }
      EXPECT_EQ(elsewhere.returns(), 4);  // at 1, 251, 501 and 751 ms
      EXPECT_EQ(elsewhere.shown().substr(0, 29), "sumprod-mapa:  75% de la obra");
    }
    EXPECT_EQ(elsewhere.shown(), "");  // taken away at the end

    FakeScreen on_terminal;
    on_terminal.output_shown = true;
    ProgressLine line(time_left, on_terminal.screen());
    line.update(0.5);
    for (int k = 0; k < 10; ++k) {
      line.make_way();
      EXPECT_EQ(on_terminal.shown(), "");
      line.update(0.5);
      EXPECT_EQ(on_terminal.shown().empty(), !time_left);
    }
  }
  // A terminal too narrow for any of it is sent nothing.
  FakeScreen narrow;
  narrow.columns = 1;
  narrow.output_shown = true;
  {
    ProgressLine line(true, narrow.screen());
    line.update(0.5);
    line.make_way();
    line.update(0.6);
  }
  EXPECT_EQ(narrow.bytes, "");
}

TEST(MapOutput, StopsAtTheFirstFailedWrite) {
  for (const bool csv : {false, true}) {
    MapOptions options;
    options.limit = 100000;
    options.csv = csv;
    // A first run into a sink without a limit gives the reference text, from which the points of
    // failure are chosen and against which the cut output is compared.
    std::stringbuf whole_sink;
    Output whole_out(&whole_sink);
    ASSERT_TRUE(print_map(options, whole_out));
    const std::string whole = whole_sink.str();
    // At the heading, among the pairs, and at the last line.
    for (const std::size_t room :
         {std::size_t{0}, std::size_t{50}, whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(std::string(csv ? "CSV" : "text") + ", room " + std::to_string(room));
      // Takes room characters and then fails. With whole.size() - 1 just the last character is
      // refused, so even a failure at the very end has to be reported.
      LimitedSink sink(room);
      Output out(&sink);
      // The map shows its progress after each block; one more block after the failure
      // would mean it went on working for nothing.
      int blocks_after = 0;
      // Counts the progress calls made once the sink has failed. It holds sink and blocks_after by
      // reference, so both must outlive the call to print_map.
      const MapProgress progress{[&](double) { blocks_after += sink.failed() ? 1 : 0; }, {}};
      EXPECT_FALSE(print_map(options, out, progress));
      EXPECT_TRUE(out.failed());
      EXPECT_TRUE(sink.failed());
      // After the first refusal, the rest of the text must not be tried on the sink again.
      EXPECT_EQ(sink.writes_after_failure, 0);
      EXPECT_EQ(blocks_after, 0);
      // What got through is an exact prefix of the reference text: nothing before the failure is
      // lost, repeated or out of order. With room 0 it is empty.
      EXPECT_EQ(sink.taken, whole.substr(0, room));
    }
  }
}

}  // namespace
