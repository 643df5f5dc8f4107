// The final pause under a pseudo-terminal: it waits, one key ends it, the terminal is left as
// found.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

const char kInvitation[] = "Presione una tecla para continuar . . . ";

// The program running on the slave side of a fresh pseudo-terminal.
class ProgramOnTerminal {
 public:
  ProgramOnTerminal() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execl(SUMPROD_PROGRAM, SUMPROD_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ProgramOnTerminal() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return pid_ > 0; }

  termios settings() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads the terminal until needle has appeared or two seconds have passed.
  std::string read_until(const std::string& needle) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      if (!read_some(seen, 100)) break;
    }
    return seen;
  }

  // Everything the terminal shows from now until the program has gone quiet.
  std::string drain() {
    std::string seen;
    while (read_some(seen, 200)) {
    }
    return seen;
  }

  bool still_running() { return waitpid(pid_, &status_, WNOHANG) == 0; }

  // Waits up to two seconds for the program to end; returns its wait status.
  bool wait_for_exit(int& status) {
    for (int tries = 0; tries < 200; ++tries) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        reaped_ = true;
        status = status_;
        return true;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  bool read_some(std::string& into, int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<size_t>(got));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// The settings that matter to a user of the terminal afterwards.
void expect_same_settings(const termios& before, const termios& after) {
  EXPECT_EQ(before.c_iflag, after.c_iflag);
  EXPECT_EQ(before.c_oflag, after.c_oflag);
  EXPECT_EQ(before.c_cflag, after.c_cflag);
  EXPECT_EQ(before.c_lflag, after.c_lflag);
  EXPECT_EQ(0, std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc));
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

TEST(Terminal, InterruptDuringThePauseStillRestoresTheTerminal) {
  ProgramOnTerminal program;
  ASSERT_TRUE(program.started());
  const termios before = program.settings();

  program.read_until("SM = ");
  program.type("7\n");
  ASSERT_NE(program.read_until(kInvitation).find(kInvitation), std::string::npos);
  program.type(std::string(1, static_cast<char>(before.c_cc[VINTR])));
  int status = 0;
  ASSERT_TRUE(program.wait_for_exit(status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  expect_same_settings(before, program.settings());
}

}  // namespace
