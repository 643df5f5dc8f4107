// The map program's arguments, its CSV read back against the map, and a failed write.
#include "map_cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bound_map.h"
#include "output.h"
#include "support.h"

namespace {

struct ArgumentCase {
  std::vector<const char*> arguments;  // after the program's name
  bool accepted;
  int limit;  // when accepted
  bool csv;
  bool help;
  const char* error;  // when refused
};

// Whether an error line stays one line of printable ASCII, short whatever the arguments.
::testing::AssertionResult plain_short_line(const std::string& line) {
  for (const char c : line) {
    if (c < 0x20 || c > 0x7e) {
      return ::testing::AssertionFailure() << "byte " << int(static_cast<unsigned char>(c));
    }
  }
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
      // Another statement's map: its own default limit and its own largest one.
      {{"--iguales"}, true, 1000, false, false, ""},
      {{"--cada", "--menor", "3", "100000"}, true, 100000, false, false, ""},
      {{"--cada", "100001"},
       false,
       0,
       false,
       false,
       "con --cada, --menor 3 o --iguales, el limite del mapa llega a 100000, no 100001"},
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

TEST(MapProgressText, FitsAnyWidthWithTheLastColumnFree) {
  const struct {
    double share;
    int columns;
    const char* text;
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
  const std::vector<MapPair> map = bound_map(limit, 0);
  ASSERT_EQ(lines.size(), map.size() + 1);
  for (std::size_t k = 0; k < map.size(); ++k) {
    const std::vector<std::string> fields = split(lines[k + 1], ',');
    ASSERT_EQ(fields.size(), 7U) << lines[k + 1];
    const MapPair& p = map[k];
    EXPECT_EQ(std::stoi(fields[0]), p.x);
    EXPECT_EQ(std::stoi(fields[1]), p.y);
    EXPECT_EQ(std::stoi(fields[2]), p.w);
    EXPECT_EQ(std::stoll(fields[3]), p.v);
    EXPECT_EQ(std::stoi(fields[4]), p.from);
    EXPECT_EQ(fields[5], p.lasting ? "" : std::to_string(p.to));
    EXPECT_EQ(fields[6], p.last.is_forever() ? "siempre" : std::to_string(p.last.last()));
  }
}

TEST(MapOutput, StopsAtTheFirstFailedWrite) {
  for (const bool csv : {false, true}) {
    MapOptions options;
    options.limit = 100000;
    options.csv = csv;
    std::stringbuf whole_sink;
    Output whole_out(&whole_sink);
    ASSERT_TRUE(print_map(options, whole_out));
    const std::string whole = whole_sink.str();
    // At the heading, among the pairs, and at the last line.
    for (const std::size_t room :
         {std::size_t{0}, std::size_t{50}, whole.size() / 2, whole.size() - 1}) {
      SCOPED_TRACE(std::string(csv ? "CSV" : "text") + ", room " + std::to_string(room));
      LimitedSink sink(room);
      Output out(&sink);
      // The map shows its progress after each block; one more block after the failure
      // would mean it went on working for nothing.
      int blocks_after = 0;
      const MapProgress progress{[&](double) { blocks_after += sink.failed() ? 1 : 0; }, {}};
      EXPECT_FALSE(print_map(options, out, progress));
      EXPECT_TRUE(out.failed());
      EXPECT_TRUE(sink.failed());
      EXPECT_EQ(sink.writes_after_failure, 0);
      EXPECT_EQ(blocks_after, 0);
      EXPECT_EQ(sink.taken, whole.substr(0, room));
    }
  }
}

}  // namespace
