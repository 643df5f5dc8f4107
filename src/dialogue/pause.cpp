// The final pause: cmd's own command on Windows, one raw key read on a terminal elsewhere.
#include "pause.h"

#ifdef _WIN32

#include <cstdlib>

void hold_console() {
  // Whatever the interpreter makes of it, the program's result does not change.
  static_cast<void>(std::system("Pause"));
}

#else

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "output.h"

namespace {

// The terminal settings in force before the key read, put back on every way out.
struct termios saved_settings;

void restore_terminal() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings); }

// Every signal whose default action ends the process and that a handler can catch. The stop
// signals (SIGTSTP, SIGTTIN, SIGTTOU) only suspend it and are left as they are.
const int kEndingSignals[] = {
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGILL,
    SIGTRAP,
    SIGABRT,
    SIGBUS,
    SIGFPE,
    SIGUSR1,
    SIGSEGV,
    SIGUSR2,
    SIGPIPE,
    SIGALRM,
    SIGTERM,
    SIGXCPU,
    SIGXFSZ,
    SIGVTALRM,
    SIGPROF,
    SIGSYS,
#ifdef __linux__
    // Elsewhere SIGIO is ignored by default and the other two do not exist.
    SIGPOLL,
    SIGSTKFLT,
    SIGPWR,
#endif
};

// Only async-signal-safe calls: the terminal comes back, then the signal ends the process just
// as it would have without this handler, with the same status seen by the parent.
void restore_and_reraise(int signal_number) {
  restore_terminal();
  end_by_signal(signal_number);
}

// For its lifetime, each ending signal restores the terminal before ending the process; a
// signal the parent set to be ignored stays ignored. Afterwards every signal has back the
// disposition it had.
class TerminalRestoredOnSignals {
 public:
  TerminalRestoredOnSignals() {
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    // A second signal must not interrupt the restoration of the terminal.
    sigfillset(&action.sa_mask);
    for (int number : kEndingSignals) take_over(number, action);
#ifdef SIGRTMIN
    // The real-time signals end the process by default too.
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) take_over(number, action);
#endif
  }
  ~TerminalRestoredOnSignals() {
    for (int i = 0; i < count_; ++i) sigaction(taken_[i].number, &taken_[i].previous, nullptr);
  }
  TerminalRestoredOnSignals(const TerminalRestoredOnSignals&) = delete;
  TerminalRestoredOnSignals& operator=(const TerminalRestoredOnSignals&) = delete;

 private:
  void take_over(int number, const struct sigaction& action) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) return;
    if (count_ == kCapacity) return;
    if (sigaction(number, &action, &taken_[count_].previous) == 0) {
      taken_[count_].number = number;
      ++count_;
    }
  }

  struct Taken {
    int number;
    struct sigaction previous;
  };
  static constexpr int kCapacity = 128;
  Taken taken_[kCapacity] = {};
  int count_ = 0;
};

}  // namespace

void hold_console() {
  // No one is there to press a key when either end is a pipe or a file.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) return;

  std::cout << "Presione una tecla para continuar . . . " << std::flush;

  struct termios raw = saved_settings;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  {
    // In place before the terminal changes, so no moment of the wait is uncovered.
    TerminalRestoredOnSignals guard;
    // Keys typed before the invitation do not count: TCSAFLUSH drops them.
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
      char key = 0;
      ssize_t got = 0;
      do {
        got = read(STDIN_FILENO, &key, 1);
      } while (got < 0 && errno == EINTR);
      restore_terminal();
    }
  }
  std::cout << std::endl;
}

#endif
