// The whole explaining program where golden files cannot reach: unwritable output, arguments no
// text file can hold, and the full form against the short form's counts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
  // ctest runs the tests of this file side by side, so each test has files of its own.
  const std::string stem = ::testing::TempDir() + "explica-" +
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

}  // namespace
