// The whole explaining program where golden files cannot reach: unwritable output, arguments no
// text file can hold, and the full form against the short form's counts; and its command line
// under every statement: the bounds and sums it accepts, and the numbers missing or extra.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explain_cli.h"

namespace {

// Each argument quoted for the shell.
std::string quoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& a : arguments) {
    line += " '";
    for (const char c : a) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

// What a run wrote and how it ended.
struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs the program with its standard output to `to` (a file name, or "" for a capture).
Outcome run(const std::vector<std::string>& arguments, const std::string& to = "") {
  // ctest runs the tests of this file side by side, so each test has files of its own, and so
  // does each process: other trees' runs of these tests may share the temporary folder.
  const std::string stem = ::testing::TempDir() + "explica-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = stem + ".out";
  const std::string err = stem + ".err";
  const std::string command = std::string(SUMPROD_EXPLICA_PROGRAM) + quoted(arguments) + " > " +
                              (to.empty() ? out : to) + " 2> " + err;
  Outcome outcome;
  const int raw = std::system(command.c_str());
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream o;
  std::stringstream e;
  if (to.empty()) o << std::ifstream(out).rdbuf();
  e << std::ifstream(err).rdbuf();
  outcome.output = o.str();
  outcome.errors = e.str();
  return outcome;
}

TEST(ExplicaProgram, UnwritableOutputIsToldInOneLine) {
  const std::vector<std::string> cases[] = {
      {"--help"}, {"100", "4", "13"}, {"--todo", "1000", "301"}, {"--vida", "67", "82"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    const Outcome outcome = run(arguments, "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              "sumprod-explica: no se pudo escribir la salida: no queda espacio en el "
              "dispositivo.\n");
  }
}

TEST(ExplicaProgram, BadArgumentIsShownEscapedAndNothingIsWritten) {
  const Outcome outcome = run({"100", "1\t\x01\xff"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.errors, "sumprod-explica: '1\\t\\x01\\xff' no es un numero entero.\n");
}

TEST(ExplicaProgram, FullFormWritesWhatTheShortFormCounts) {
  // The short form's "... y N descomposiciones mas" lines stand for N lines of the full form.
  for (const std::vector<std::string>& question :
       {std::vector<std::string>{"2000", "1001"}, {"1000", "2", "299"}}) {
    const Outcome brief = run(question);
    std::vector<std::string> full_question = question;
    full_question.insert(full_question.begin(), "--todo");
    const Outcome full = run(full_question);
    ASSERT_EQ(brief.status, 0);
    ASSERT_EQ(full.status, 0);
    std::istringstream lines(brief.output);
    std::string line;
    long stood_for = 0;
    long written = 0;
    const std::string counted = "  ... y ";
    while (std::getline(lines, line)) {
      // "  ... y N descomposiciones mas...": N lines left out.
      if (line.compare(0, counted.size(), counted) == 0 &&
          line.find(" descomposiciones mas") != std::string::npos) {
        stood_for += std::stol(line.substr(counted.size()));
      } else {
        ++written;
      }
    }
    EXPECT_GT(stood_for, 0);
    long full_lines = 0;
    for (const char c : full.output) full_lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(written + stood_for, full_lines);
    EXPECT_EQ(full.output.find("..."), std::string::npos);
  }
}

// Every statement with its name of the bound and, worked out by hand, its least bound (the first
// that allows a pair), its largest (the largest 32-bit bound, for every statement), its least sum
// and, at bound 100, its largest sum and how a refusal says it.
struct StatementCase {
  std::vector<std::string> options;
  const char* name;
  long long least;
  long long most;
  long long least_sum;
  long long largest_sum_at_100;
  const char* largest;
};
const StatementCase kStatements[] = {
    {{}, "SM", 6, 2147483647, 5, 99, "< SM"},
    {{"--iguales"}, "SM", 5, 2147483647, 4, 99, "< SM"},
    {{"--menor", "3"}, "SM", 8, 2147483647, 7, 99, "< SM"},
    {{"--menor", "3", "--iguales"}, "SM", 7, 2147483647, 6, 99, "< SM"},
    {{"--cada"}, "M", 3, 2147483647, 5, 199, "<= 2M - 1"},
    {{"--cada", "--iguales"}, "M", 2, 2147483647, 4, 200, "<= 2M"},
    {{"--cada", "--menor", "3"}, "M", 4, 2147483647, 7, 199, "<= 2M - 1"},
    {{"--cada", "--menor", "3", "--iguales"}, "M", 3, 2147483647, 6, 200, "<= 2M"},
};

// Reads the statement's options and then the numbers as the program does: "" when they are
// accepted, else the line that says why.
std::string refusal(const StatementCase& statement, const std::vector<long long>& numbers) {
  std::vector<std::string> arguments = statement.options;
  for (const long long n : numbers) arguments.push_back(std::to_string(n));
  std::vector<const char*> argv = {"sumprod-explica"};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  ExplainOptions options;
  std::string error;
  const bool accepted =
      parse_explain_arguments(static_cast<int>(argv.size()), argv.data(), options, error);
  EXPECT_EQ(accepted, error.empty()) << error;
  return error;
}

// The bounds each statement accepts, and the same bounds in every refusal.
TEST(ExplicaArguments, EachStatementTellsTheBoundsItAccepts) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const std::string range = std::string(c.name) + " debe estar entre " + std::to_string(c.least) +
                              " y " + std::to_string(c.most) +
                              (c.options.empty() ? "" : " con este enunciado") + ", no ";
    EXPECT_EQ(refusal(c, {c.least, c.least_sum}), "");
    EXPECT_EQ(refusal(c, {c.most, c.least_sum}), "");
    for (const long long bound : {c.least - 1, c.most + 1, -1LL}) {
      EXPECT_EQ(refusal(c, {bound, c.least_sum}), range + std::to_string(bound));
    }
  }
}

// A sum the statement gives no decomposition is refused as the console's refuses one, in the
// statement's terms; every other is explained.
TEST(ExplicaArguments, ASumWithoutADecompositionIsRefused) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const std::string need =
        std::string(": hace falta ") + std::to_string(c.least_sum) + " <= w " + c.largest;
    for (const long long sum : {c.least_sum - 1, c.largest_sum_at_100 + 1, 0LL}) {
      EXPECT_EQ(refusal(c, {100, sum}),
                "la suma " + std::to_string(sum) + " no se prueba con " + c.name + " = 100" + need);
    }
    EXPECT_EQ(refusal(c, {100, c.least_sum}), "");
    EXPECT_EQ(refusal(c, {100, c.largest_sum_at_100}), "");
  }
}

// A missing or an extra number is told in the statement's own terms.
TEST(ExplicaArguments, MissingOrExtraNumbersInTheStatementsTerms) {
  for (const StatementCase& c : kStatements) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const std::string missing = std::string("faltan ") + c.name +
                                " y una suma o un par (sumprod-explica --help explica el uso)";
    EXPECT_EQ(refusal(c, {}), missing);
    EXPECT_EQ(refusal(c, {99}), missing);
    EXPECT_EQ(refusal(c, {99, 4, 13, 5}), "sobra el argumento '5'");
  }
}

}  // namespace
