// The whole map program where golden files cannot reach: output that cannot be written or that no
// one reads any more, arguments no text file can hold, and its progress line on terminals of any
// width.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "child.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(30);

// Replaces the child with the map program, run with the given arguments.
[[noreturn]] void exec_map(const std::vector<std::string>& arguments) {
  child::exec_program(SUMPROD_MAPA_PROGRAM, arguments);
}

using child::Outcome;

// Runs the program with standard output to a pipe, or to /dev/full, and standard error to a pipe.
Outcome run(const std::vector<std::string>& arguments, bool output_to_full_device) {
  return child::run(SUMPROD_MAPA_PROGRAM, arguments, kDeadline, [output_to_full_device] {
    if (output_to_full_device) dup2(open("/dev/full", O_WRONLY), 1);
  });
}

// Whether the run exited by itself with the given status.
::testing::AssertionResult exited_with(const Outcome& outcome, int status) {
  if (!outcome.ended) return ::testing::AssertionFailure() << "still running at the deadline";
  if (!WIFEXITED(outcome.status)) {
    return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(outcome.status);
  }
  if (WEXITSTATUS(outcome.status) != status) {
    return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(outcome.status);
  }
  return ::testing::AssertionSuccess();
}

TEST(MapProgram, UnwritableOutputIsToldInOneLine) {
  const std::vector<std::string> cases[] = {{"--help"}, {"-h", "abc"}, {"100"}, {"--csv", "100"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    const Outcome outcome = run(arguments, true);
    EXPECT_TRUE(exited_with(outcome, 1));
    EXPECT_EQ(outcome.errors,
              "sumprod-mapa: no se pudo escribir la salida: no queda espacio en el dispositivo.\n");
  }
}

TEST(MapProgram, BadArgumentIsToldInOnePlainShortLine) {
  const struct {
    const char* name;
    std::string argument;
    const char* line;
  } cases[] = {
      {"line breaks", "6\n000\r\n",
       "sumprod-mapa: el limite '6\\n000\\r\\n' no es un numero entero.\n"},
      {"a terminal's escape", "\x1b]0;x\x07\x1b[2J",
       "sumprod-mapa: el limite '\\x1b]0;x\\x07\\x1b[2J' no es un numero entero.\n"},
      {"100 KB", std::string(100000, '7') + "x",
       "sumprod-mapa: el limite '7777777777777777777777777777777777777777...' no es un numero "
       "entero.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = run({"--csv", c.argument}, false);
    EXPECT_TRUE(exited_with(outcome, 2));
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, c.line);
  }
}

// Plays what the program writes on a terminal line `columns` wide, as a terminal would, and notes
// anything that would leave the line behind: a line break, another control character, or a
// character in the last column, where terminals wrap or wait to wrap.
class TerminalLine {
 public:
  explicit TerminalLine(int columns) : cells_(static_cast<std::size_t>(columns), ' ') {}

  void play(const std::string& bytes) {
    for (const char c : bytes) {
      if (c == '\r') {
        if (!shown().empty()) history_.push_back(shown());
        column_ = 0;
        ++returns_;
      } else if (c < 0x20 || c > 0x7e) {
        stray_ += c;
      } else if (column_ + 1 >= cells_.size()) {
        ++past_room_;
      } else {
        cells_[column_++] = c;
      }
    }
  }

  // What the line shows, trailing blanks dropped.
  std::string shown() const { return cells_.substr(0, cells_.find_last_not_of(' ') + 1); }
  // What the line showed before each time it was begun anew, when not blank.
  const std::vector<std::string>& history() const { return history_; }
  // How many times the line was begun anew.
  int returns() const { return returns_; }
  // Control characters other than "\r".
  const std::string& stray() const { return stray_; }
  // Characters that would have reached the last column or beyond.
  int past_room() const { return past_room_; }

 private:
  std::string cells_;
  std::size_t column_ = 0;
  int returns_ = 0;
  std::vector<std::string> history_;
  std::string stray_;
  int past_room_ = 0;
};

// The map on a fresh pseudo-terminal `columns` wide, standard output to /dev/null, so that the
// terminal shows standard error alone.
class MapOnTerminal {
 public:
  MapOnTerminal(int columns, const std::vector<std::string>& arguments)
      : terminal_(static_cast<unsigned short>(columns), [arguments] {
          dup2(open("/dev/null", O_WRONLY), 1);
          exec_map(arguments);
        }) {}

  bool started() const { return terminal_.process().started(); }

  // Reads the terminal into line until it has shown `updates` lines, the program has closed it,
  // or the deadline has passed.
  void watch(TerminalLine& line, std::size_t updates) {
    const child::Deadline deadline(kDeadline);
    std::string seen;
    while (line.history().size() < updates && deadline.left() > 0) {
      seen.clear();
      const bool more = child::read_some(terminal_.master(), seen, 100);
      line.play(seen);
      if (!more && !terminal_.process().running()) break;
    }
  }

  // Reads the terminal into line for the given time, or until the program has closed it.
  void watch_for(TerminalLine& line, std::chrono::milliseconds span) {
    const child::Deadline deadline(span);
    std::string seen;
    while (deadline.left() > 0) {
      seen.clear();
      const bool more = child::read_some(terminal_.master(), seen, std::min(100, deadline.left()));
      line.play(seen);
      if (!more && !terminal_.process().running()) break;
    }
  }

  // Waits for the program to end; true when it exited with status 0.
  bool succeeded() {
    return terminal_.process().wait(child::Deadline(kDeadline)) &&
           WIFEXITED(terminal_.process().status()) &&
           WEXITSTATUS(terminal_.process().status()) == 0;
  }

  // Ends the program at once.
  void stop() { terminal_.process().kill_and_reap(); }

 private:
  child::OnTerminal terminal_;
};

TEST(MapProgress, StaysOnOneLineOfANarrowTerminal) {
  // A map that keeps one thread busy for a minute or more, ended once three updates have shown.
  for (const int columns : {12, 20}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    MapOnTerminal map(columns, {"--hilos", "1", "2147483647"});
    ASSERT_TRUE(map.started());
    TerminalLine line(columns);
    map.watch(line, 3);
    map.stop();
    EXPECT_GE(line.history().size(), 3U) << "shown: " << ::testing::PrintToString(line.history())
                                         << " then " << ::testing::PrintToString(line.shown());
    EXPECT_EQ(line.stray(), "");
    EXPECT_EQ(line.past_room(), 0);
    const std::string start =
        std::string("sumprod-mapa: ").substr(0, static_cast<std::size_t>(columns - 1));
    for (const std::string& shown : line.history()) EXPECT_EQ(shown.substr(0, start.size()), start);
  }
}

// The puzzle without a bound, even at a limit no run could reach, shows its progress with the
// time left from its first moments, not after a hundredth of the work.
TEST(MapProgress, TellsTheTimeLeftOfALongRunFromTheStart) {
  for (const char* mode : {"--estables", "--cuentas"}) {
    MapOnTerminal run(80, {mode, "2147483647"});
    ASSERT_TRUE(run.started());
    TerminalLine line(80);
    run.watch(line, 3);
    run.stop();
    ASSERT_GE(line.history().size(), 3U) << mode << ": " << line.shown();
    const std::string& shown = line.history()[2];
    EXPECT_EQ(shown.substr(0, 43), "sumprod-mapa:   0% de la obra, quedan unos ") << shown;
    EXPECT_EQ(shown.substr(shown.size() - 5), " dias") << shown;
  }
}

// The counts are written between short stretches, many times a second; with their output
// elsewhere than the terminal, the line stays and is drawn a few times a second, however fast the
// lines go out.
TEST(MapProgress, IsDrawnAFewTimesASecondWhileTheOutputGoesElsewhere) {
  MapOnTerminal run(80, {"--cuentas", "2147483647"});
  ASSERT_TRUE(run.started());
  TerminalLine line(80);
  run.watch(line, 1);
  ASSERT_FALSE(line.history().empty()) << line.shown();
  const int before = line.returns();
  const auto start = std::chrono::steady_clock::now();
  run.watch_for(line, std::chrono::seconds(2));
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  run.stop();
  // At most one drawing every quarter of a second, and one more read late.
  EXPECT_LE(line.returns() - before, 2 + 4 * spent.count()) << spent.count() << " s";
  EXPECT_EQ(line.stray(), "");
}

TEST(MapProgress, IsTakenAwayWhenTheMapEnds) {
  // The whole line at 30 columns and more; none at all on a terminal one column wide.
  for (const int columns : {1, 30, 80}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    MapOnTerminal map(columns, {"300000"});
    ASSERT_TRUE(map.started());
    TerminalLine line(columns);
    map.watch(line, std::size_t(-1));
    EXPECT_TRUE(map.succeeded());
    EXPECT_EQ(line.stray(), "");
    EXPECT_EQ(line.past_room(), 0);
    EXPECT_EQ(line.shown(), "");
    if (columns == 1) {
      EXPECT_EQ(line.returns(), 0);
    } else {
      ASSERT_FALSE(line.history().empty());
      // Whatever share the work has reached: "sumprod-mapa: " then a share as "NNN%".
      const std::string& first = line.history()[0];
      const std::string head = "sumprod-mapa: ";
      const std::string tail = "% de la obra";
      ASSERT_GT(first.size(), head.size() + tail.size()) << first;
      EXPECT_EQ(first.substr(0, head.size()), head) << first;
      EXPECT_EQ(first.substr(first.size() - tail.size()), tail) << first;
      const std::string share = first.substr(head.size(), first.size() - head.size() - tail.size());
      EXPECT_EQ(share.size(), 3U) << first;
      EXPECT_NE(share.back(), ' ') << first;
    }
  }
}

// Another statement's map works out every bound before it writes a pair: it notices at once that
// the reader of its output has gone, instead of working on for minutes to write nothing.
TEST(MapProgram, StatementMapStopsAsSoonAsTheReaderHasGone) {
  const std::vector<std::string> cases[] = {
      {"--cada", "100000"}, {"--menor", "3", "100000"}, {"--iguales", "--csv", "100000"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    int out[2];
    int err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    child::Process process;
    const pid_t pid = fork();
    if (pid == 0) {
      child::reset_signals_and_core_size();
      dup2(out[1], 1);
      dup2(err[1], 2);
      exec_map(arguments);
    }
    process.adopt(pid);
    close(out[1]);
    close(err[1]);
    std::string first;
    while (first.find('\n') == std::string::npos && child::read_some(out[0], first, 30000)) {
    }
    close(out[0]);
    EXPECT_NE(first.find('\n'), std::string::npos);
    // The whole run takes many minutes.
    const child::Deadline deadline(std::chrono::seconds(60));
    std::string errors;
    EXPECT_TRUE(child::read_to_end(err[0], errors, deadline)) << "still running";
    close(err[0]);
    ASSERT_TRUE(process.wait(deadline));
    EXPECT_TRUE(WIFEXITED(process.status()) && WEXITSTATUS(process.status()) == 1);
    EXPECT_EQ(errors,
              "sumprod-mapa: no se pudo escribir la salida: quien leia la salida ya no la lee.\n");
  }
}

}  // namespace
