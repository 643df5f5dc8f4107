// The map program's arguments, its CSV read back against the map, and a failed write.
#include "map_cli.h"

#include <gtest/gtest.h>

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

TEST(MapArguments, AcceptOrRefuseWithOneLine) {
  const ArgumentCase cases[] = {
      {{}, true, 1000000, false, false, ""},
      {{"6"}, true, 6, false, false, ""},
      {{"+2147483647"}, true, 2147483647, false, false, ""},
      {{"--csv", "100"}, true, 100, true, false, ""},
      {{"100", "--csv"}, true, 100, true, false, ""},
      {{"--help", "abc"}, false, 0, false, false, "el limite 'abc' no es un numero entero"},
      {{"-h"}, true, 1000000, false, true, ""},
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
  };
  for (const ArgumentCase& c : cases) {
    std::vector<const char*> argv = {"sumprod-mapa"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    MapOptions options;
    std::string error;
    const bool accepted =
        parse_map_arguments(static_cast<int>(argv.size()), argv.data(), options, error);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    ASSERT_EQ(accepted, c.accepted) << shown << ": " << error;
    if (accepted) {
      EXPECT_EQ(options.limit, c.limit) << shown;
      EXPECT_EQ(options.csv, c.csv) << shown;
      EXPECT_EQ(options.help, c.help) << shown;
    } else {
      EXPECT_EQ(error, c.error) << shown;
    }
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
  EXPECT_EQ(lines.front(), "x,y,suma,producto,desde,hasta");
  const std::vector<MapPair> map = bound_map(limit, 0);
  ASSERT_EQ(lines.size(), map.size() + 1);
  for (std::size_t k = 0; k < map.size(); ++k) {
    const std::vector<std::string> fields = split(lines[k + 1], ',');
    ASSERT_EQ(fields.size(), 6U) << lines[k + 1];
    const MapPair& p = map[k];
    EXPECT_EQ(std::stoi(fields[0]), p.x);
    EXPECT_EQ(std::stoi(fields[1]), p.y);
    EXPECT_EQ(std::stoi(fields[2]), p.w);
    EXPECT_EQ(std::stoll(fields[3]), p.v);
    EXPECT_EQ(std::stoi(fields[4]), p.from);
    EXPECT_EQ(fields[5], p.lasting ? "" : std::to_string(p.to));
  }
}

TEST(MapOutput, StopsAtTheFirstFailedWrite) {
  for (std::streamsize room : {0, 100, 300}) {
    LimitedSink sink(static_cast<std::size_t>(room));
    Output out(&sink);
    MapOptions options;
    options.limit = 100000;
    EXPECT_FALSE(print_map(options, out)) << room;
    EXPECT_TRUE(out.failed());
    EXPECT_LE(sink.taken.size(), static_cast<std::size_t>(room));
  }
}

}  // namespace
