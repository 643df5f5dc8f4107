// Entry point of the map program: arguments, the map on standard output, progress on a terminal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "map_cli.h"
#include "program.h"
#include "unbounded_run.h"
#ifdef SUMPROD_MPI
#include "mpi_run.h"
#endif

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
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

// Whether the reader of standard output has gone (a pipe's other end closed): seen at once, not
// only at the next write, which a long run may make only much later.
bool reader_gone() {
#ifdef _WIN32
  return false;
#else
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
#endif
}

// How far the map has got, rewritten in place on standard error at most a few
// times a second, and only when standard error is a terminal. The line never
// reaches the terminal's last column, so it never wraps onto a second line
// that "\r" could not take back; the width is asked again at each update, as
// the window may change meanwhile.
class ProgressLine {
 public:
  // With time_left, the line also says how long the rest will take, at the pace so far.
  explicit ProgressLine(bool time_left) : shown_(terminal_columns() > 0), time_left_(time_left) {}
  ~ProgressLine() { clear(); }

  void update(double share) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
      // A resumed run starts with a share already done, at no cost.
      started_ = true;
      start_ = now;
      first_share_ = share;
    }
    // A long run writes between short stretches: its line, once taken away, comes back at once.
    const bool hidden = time_left_ && printed_ == 0;
    if (now - last_ < std::chrono::milliseconds(250) && !hidden) return;
    last_ = now;
    double seconds_left = -1;
    if (time_left_ && share > first_share_) {
      const std::chrono::duration<double> spent = now - start_;
      seconds_left = spent.count() * (1 - share) / (share - first_share_);
    }
    const int columns = terminal_columns();
    const std::string text = map_progress_text(share, columns, seconds_left);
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
  bool time_left_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_{};
  double first_share_ = 0;
  std::size_t printed_ = 0;  // how many columns the line on screen takes
  std::chrono::steady_clock::time_point last_{};

  // How many columns a line may take without reaching the last one.
  static std::size_t room(int columns) {
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef SUMPROD_MPI
  // Under mpirun, every rank but 0 only works out the stretches of sums that rank 0 deals.
  MpiRun mpi(argc, argv);
#endif
  MapOptions options;
#ifdef SUMPROD_MPI
  if (!mpi.rank_zero()) {
    std::string error;
    const bool parsed = parse_map_arguments(argc, argv, options, error);
    return mpi.help(options, parsed && !options.help && (options.stable || options.counts));
  }
#endif
  return run_command_line(
      "sumprod-mapa", "el mapa",
      [&](std::string& error) { return parse_map_arguments(argc, argv, options, error); },
      options.help, map_usage,
      [&](Output& out) {
        const bool unbounded = options.stable || options.counts;
        // The long runs tell the time left: the puzzle without a bound, another statement's map.
        ProgressLine progress(unbounded || !options.statement().is_console());
        const MapProgress shown{[&](double share) { progress.update(share); },
                                [&] { progress.clear(); }};
        if (!unbounded) {
          print_map(options, out, shown);
          progress.clear();
          return 0;
        }
        UnboundedHooks hooks;
        hooks.progress = shown;
        hooks.reader_gone = reader_gone;
        hooks.threads = options.threads;
        if (const char* planned = std::getenv("SUMPROD_PARADA")) {
          std::string why;
          if (!read_planned_stop(planned, hooks.stop, why)) {
            std::fprintf(stderr, "sumprod-mapa: %s.\n", why.c_str());
            return kBadUsage;
          }
        }
#ifdef SUMPROD_MPI
        hooks.helpers = mpi.helpers();
#endif
        std::string error;
        const UnboundedEnd end = print_unbounded(options, out, hooks, error);
        progress.clear();
        if (end != UnboundedEnd::bad_checkpoint && end != UnboundedEnd::failed) return 0;
        // The whole lines written so far stay written, before the line that says why.
        out.flush();
        std::fprintf(stderr, "sumprod-mapa: %s.\n", error.c_str());
        return end == UnboundedEnd::bad_checkpoint ? kBadUsage : EXIT_FAILURE;
      });
}
