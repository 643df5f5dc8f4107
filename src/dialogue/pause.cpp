// The final pause: cmd's own command on Windows, one raw key read on a terminal elsewhere.
#include "pause.h"

#ifdef _WIN32

#include <cstdlib>

void hold_console() {
  // Whatever the interpreter makes of it, the program's result does not change.
  static_cast<void>(std::system("Pause"));
}

#else

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>

namespace {

// The terminal settings in force before the key read, put back on every way out.
struct termios saved_settings;

void restore_terminal() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings); }

// An interrupt while waiting must not leave the terminal without echo.
void restore_and_reraise(int signal_number) {
  restore_terminal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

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
  auto previous_int = std::signal(SIGINT, restore_and_reraise);
  auto previous_term = std::signal(SIGTERM, restore_and_reraise);
  auto previous_quit = std::signal(SIGQUIT, restore_and_reraise);
  // Keys typed before the invitation do not count: TCSAFLUSH drops them.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
    char key = 0;
    ssize_t got = 0;
    do {
      got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    restore_terminal();
  }
  std::signal(SIGINT, previous_int);
  std::signal(SIGTERM, previous_term);
  std::signal(SIGQUIT, previous_quit);
  std::cout << std::endl;
}

#endif
