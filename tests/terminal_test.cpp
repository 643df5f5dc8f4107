// The final pause under a pseudo-terminal: it waits, one key ends it, the terminal is left as
// found, and signals during the wait still end the program (or not) as they would without it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>

#include "child.h"
#include "pause.h"

namespace {

const char kInvitation[] = "Presione una tecla para continuar . . . ";

// What runs on the slave side of the pseudo-terminal.
enum class Child {
  kProgram,
  // The program started with SIGINT ignored, as a shell starts a job in the background.
  kProgramIgnoringInterrupt,
  // hold_console() in a fork of this test, which then reports on its signal dispositions.
  kPauseInProcess,
};

void on_user_signal(int) {}

sighandler_t handler_of(int number) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  return current.sa_handler;
}

// Exit status of the kPauseInProcess child: 0 when the pause gave every signal back as it was
// set before, otherwise one bit for each that came back wrong.
int pause_and_report_dispositions() {
  struct sigaction custom {};
  custom.sa_handler = on_user_signal;
  sigemptyset(&custom.sa_mask);
  sigaction(SIGUSR1, &custom, nullptr);
  signal(SIGHUP, SIG_IGN);
  hold_console();
  int wrong = 0;
  if (handler_of(SIGUSR1) != on_user_signal) wrong |= 1;
  if (handler_of(SIGHUP) != SIG_IGN) wrong |= 2;
  if (handler_of(SIGTERM) != SIG_DFL) wrong |= 4;
  if (handler_of(SIGINT) != SIG_DFL) wrong |= 8;
  if (handler_of(SIGRTMIN) != SIG_DFL) wrong |= 16;
  return wrong;
}

// The program (or the pause alone) running on the slave side of a fresh pseudo-terminal.
class ProgramOnTerminal {
 public:
  explicit ProgramOnTerminal(Child child = Child::kProgram)
      : terminal_(0, [child] {
          if (child == Child::kPauseInProcess) _exit(pause_and_report_dispositions());
          if (child == Child::kProgramIgnoringInterrupt) signal(SIGINT, SIG_IGN);
          child::exec_program(SUMPROD_PROGRAM);
        }) {}

  bool started() const { return terminal_.process().started(); }
  pid_t pid() const { return terminal_.process().pid(); }

  termios settings() const {
    termios t{};
    tcgetattr(terminal_.master(), &t);
    return t;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(terminal_.master(), keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // Types the character the terminal turns into a signal (VINTR, VQUIT, ...).
  void type_control(int index) { type(std::string(1, static_cast<char>(settings().c_cc[index]))); }

  // Reads the terminal until needle has appeared or kPatience has passed.
  std::string read_until(const std::string& needle) {
    std::string seen;
    const child::Deadline deadline(kPatience);
    while (seen.find(needle) == std::string::npos && deadline.left() > 0) {
      if (!child::read_some(terminal_.master(), seen, 100)) break;
    }
    return seen;
  }

  // Waits up to kPatience for the terminal to leave canonical mode and echo, which the pause
  // does only once its signal handlers are in place.
  bool wait_for_key_read() const {
    for (int tries = 0; tries < 100 * kPatience.count(); ++tries) {
      if ((settings().c_lflag & (ICANON | ECHO)) == 0) return true;
      usleep(10000);
    }
    return false;
  }

  // Everything the terminal shows from now until the program has gone quiet.
  std::string drain() {
    std::string seen;
    while (child::read_some(terminal_.master(), seen, 200)) {
    }
    return seen;
  }

  bool still_running() { return terminal_.process().running(); }

  // Waits up to kPatience for the program to end; gives its wait status.
  bool wait_for_exit(int& status) {
    const bool ended = terminal_.process().wait(child::Deadline(kPatience));
    status = terminal_.process().status();
    return ended;
  }

 private:
  // Ten seconds: CI runs these beside other tests, sanitized.
  static constexpr std::chrono::seconds kPatience{10};

  child::OnTerminal terminal_;
};

// The settings that matter to a user of the terminal afterwards.
void expect_same_settings(const termios& before, const termios& after) {
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(0, std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc));
}

// Runs the program with bound 7 up to the key read of its final pause.
void run_to_key_read(ProgramOnTerminal& program) {
  program.read_until("SM = ");
  program.type("7\n");
  ASSERT_NE(program.read_until(kInvitation).find(kInvitation), std::string::npos);
  ASSERT_TRUE(program.wait_for_key_read()) << "the terminal never left canonical mode";
}

TEST(Terminal, PauseWaitsForOneNewKeyWithoutEchoAndRestoresTheTerminal) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.started());
  const termios before = program.settings();

  program.read_until("SM = ");
  // Keys typed ahead, before the invitation, must not end the pause.
  program.type("20\nxyz");
  std::string shown = program.read_until(kInvitation);
  ASSERT_NE(shown.find(kInvitation), std::string::npos) << shown;
  EXPECT_LT(shown.find("no existe."), shown.find(kInvitation));

  usleep(300000);
  EXPECT_TRUE(program.still_running()) << "the pause did not wait for a key";
  const termios during = program.settings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);

  program.type("q");
  int status = 0;
  ASSERT_TRUE(program.wait_for_exit(status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(program.drain().find('q'), std::string::npos) << "the key was echoed";
  expect_same_settings(before, program.settings());
}

// A signal that ends the program during the wait, typed on the terminal or sent with kill.
struct EndingSignal {
  const char* name;
  int number;
  int control_character;  // index into c_cc, or -1 to send it with kill
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const EndingSignal& sent, std::ostream* out) { *out << sent.name; }

class SignalDuringThePause : public testing::TestWithParam<EndingSignal> {};

TEST_P(SignalDuringThePause, RestoresTheTerminalAndEndsTheProgramByThatSignal) {
  const EndingSignal& sent = GetParam();
  ProgramOnTerminal program;
  ASSERT_TRUE(program.started());
  const termios before = program.settings();
  ASSERT_NO_FATAL_FAILURE(run_to_key_read(program));

  if (sent.control_character >= 0) {
    program.type_control(sent.control_character);
  } else {
    ASSERT_EQ(kill(program.pid(), sent.number), 0);
  }
  int status = 0;
  ASSERT_TRUE(program.wait_for_exit(status));
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), sent.number);
  expect_same_settings(before, program.settings());
}

// Not SIGPIPE: the program ignores it from the start, so that a reader that has gone makes a
// write fail instead of ending the program.
const EndingSignal kEndingSignals[] = {
    {"TypedInterrupt", SIGINT, VINTR}, {"TypedQuit", SIGQUIT, VQUIT}, {"Hangup", SIGHUP, -1},
    {"Termination", SIGTERM, -1},      {"Alarm", SIGALRM, -1},        {"UserSignal", SIGUSR1, -1},
    {"RealTime", SIGRTMIN, -1},
};

INSTANTIATE_TEST_SUITE_P(Terminal, SignalDuringThePause, testing::ValuesIn(kEndingSignals),
                         [](const testing::TestParamInfo<EndingSignal>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(Terminal, InterruptIgnoredByTheParentStaysIgnoredDuringThePause) {
  ProgramOnTerminal program(Child::kProgramIgnoringInterrupt);
  ASSERT_TRUE(program.started());
  const termios before = program.settings();
  ASSERT_NO_FATAL_FAILURE(run_to_key_read(program));

  program.type_control(VINTR);
  usleep(300000);
  ASSERT_TRUE(program.still_running()) << "the ignored interrupt ended the program";

  program.type("q");
  int status = 0;
  ASSERT_TRUE(program.wait_for_exit(status));
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_same_settings(before, program.settings());
}

TEST(Terminal, PauseGivesEverySignalBackAsItFoundIt) {
  ProgramOnTerminal pause(Child::kPauseInProcess);
  ASSERT_TRUE(pause.started());
  ASSERT_NE(pause.read_until(kInvitation).find(kInvitation), std::string::npos);
  ASSERT_TRUE(pause.wait_for_key_read());

  // Ignored before the pause, so it must not end it either.
  ASSERT_EQ(kill(pause.pid(), SIGHUP), 0);
  usleep(200000);
  ASSERT_TRUE(pause.still_running()) << "the ignored hangup ended the pause";

  pause.type("q");
  int status = 0;
  ASSERT_TRUE(pause.wait_for_exit(status));
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "wrong afterwards (1 SIGUSR1, 2 SIGHUP, 4 SIGTERM, 8 SIGINT, 16 SIGRTMIN)";
}

}  // namespace
