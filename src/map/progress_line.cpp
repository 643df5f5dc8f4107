// The map program's progress line on standard error: drawn, given way to the output, taken away.
#include "progress_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "map_cli.h"
#include "windows_api.h"

#ifndef _WIN32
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

// Whether standard output is a terminal (a console on Windows).
bool output_on_terminal() {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

// How many columns a line may take without reaching the last one.
std::size_t room(int columns) { return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0; }

}  // namespace

ProgressScreen standard_screen() {
  ProgressScreen screen;
  screen.columns = terminal_columns;
  screen.output_shown = output_on_terminal();
  screen.write = [](const std::string& bytes) {
    std::fputs(bytes.c_str(), stderr);
    std::fflush(stderr);
  };
  screen.now = [] { return std::chrono::steady_clock::now(); };
  return screen;
}

ProgressLine::ProgressLine(bool time_left, ProgressScreen screen)
    : screen_(std::move(screen)), shown_(screen_.columns() > 0), time_left_(time_left) {}

void ProgressLine::update(double share) {
  if (!shown_) return;
  const auto now = screen_.now();
  if (!started_) {
    // A resumed run starts with a share already done, at no cost.
    started_ = true;
    start_ = now;
    first_share_ = share;
  }
  // A long run writes between short stretches: its line, once taken away for the output, comes
  // back at once. Otherwise the line stays, and is drawn again only after a pause.
  const bool back = time_left_ && gave_way_;
  if (drawn_ && now - last_ < kPause && !back) return;
  drawn_ = true;
  gave_way_ = false;
  last_ = now;
  double seconds_left = -1;
  if (time_left_ && share > first_share_) {
    const std::chrono::duration<double> spent = now - start_;
    seconds_left = spent.count() * (1 - share) / (share - first_share_);
  }
  const int columns = screen_.columns();
  const std::string text = map_progress_text(share, columns, seconds_left);
  // Spaces over whatever a longer line left before (a wider window then), up to the room left.
  const std::size_t cover = std::min(std::max(printed_, text.size()), room(columns));
  if (cover == 0) return;
  screen_.write("\r" + text + std::string(cover - text.size(), ' '));
  printed_ = cover;
}

void ProgressLine::make_way() {
  // Output that goes elsewhere leaves the line alone: taking it away and drawing it again would
  // only make it flicker, once for every write.
  if (!shown_ || !screen_.output_shown) return;
  clear();
  gave_way_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  const std::size_t cover = std::min(printed_, room(screen_.columns()));
  printed_ = 0;
  if (cover == 0) return;
  screen_.write("\r" + std::string(cover, ' ') + "\r");
}
