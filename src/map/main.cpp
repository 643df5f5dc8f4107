// Entry point of the map program: arguments, the map on standard output, progress on a terminal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "map_cli.h"
#include "program.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// How many columns the terminal on standard error has; 0 when standard error is no terminal
// (on Windows, no console: the NUL device passes for a terminal with _isatty).
int terminal_columns() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  // The console wraps at the width of its buffer, not of its window.
  return info.dwSize.X;
#else
  if (isatty(STDERR_FILENO) == 0) return 0;
  winsize size{};
  // A terminal that does not know its width is taken to be as wide as most are.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
#endif
}

// How far the map has got, rewritten in place on standard error at most a few
// times a second, and only when standard error is a terminal. The line never
// reaches the terminal's last column, so it never wraps onto a second line
// that "\r" could not take back; the width is asked again at each update, as
// the window may change meanwhile.
class ProgressLine {
 public:
  ProgressLine() : shown_(terminal_columns() > 0) {}
  ~ProgressLine() { clear(); }

  void update(double share) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const int columns = terminal_columns();
    const std::string text = map_progress_text(share, columns);
    // Spaces over whatever a longer line left before (a wider window then), up to the room left.
    const std::size_t cover = std::min(std::max(printed_, text.size()), room(columns));
    if (cover == 0) return;
    std::fputs(("\r" + text + std::string(cover - text.size(), ' ')).c_str(), stderr);
    std::fflush(stderr);
    printed_ = cover;
  }

  // Takes the line away, before anything else is written to the terminal:
  // spaces over it, which every terminal and console understands.
  void clear() {
    const std::size_t cover = std::min(printed_, room(terminal_columns()));
    printed_ = 0;
    if (cover == 0) return;
    std::fputs(("\r" + std::string(cover, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
  }

 private:
  bool shown_;
  std::size_t printed_ = 0;  // how many columns the line on screen takes
  std::chrono::steady_clock::time_point last_{};

  // How many columns a line may take without reaching the last one.
  static std::size_t room(int columns) {
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  MapOptions options;
  return run_command_line(
      "sumprod-mapa", "el mapa",
      [&](std::string& error) { return parse_map_arguments(argc, argv, options, error); },
      options.help, map_usage,
      [&](Output& out) {
        ProgressLine progress;
        print_map(options, out,
                  {[&](double share) { progress.update(share); }, [&] { progress.clear(); }});
        progress.clear();
      });
}
