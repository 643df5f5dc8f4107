// Entry point of the map program: arguments, the map on standard output (or the file of --salida),
// progress on a terminal.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "arguments.h"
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
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Standard output, as the system names it.
#ifdef _WIN32
const std::intptr_t kStandardOutput =
    reinterpret_cast<std::intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
#else
constexpr std::intptr_t kStandardOutput = STDOUT_FILENO;
#endif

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

// Whether the reader of the output has gone (a pipe's other end closed): seen at once, not only
// at the next write, which a long run may make only much later.
#ifdef _WIN32
bool reader_gone(std::intptr_t) { return false; }
#else
bool reader_gone(std::intptr_t destination) {
  pollfd out{static_cast<int>(destination), 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}
#endif

// The file of --salida, opened as a shell's '>' opens one: created, or emptied if it exists, and
// nothing refused that the system allows (a FIFO waits for its reader, as there). kNoFile, with
// errno set, when it cannot be opened; closed by close_output_file, false with errno set when
// that fails (some file systems tell a failed write only then).
#ifdef _WIN32
const std::intptr_t kNoFile = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

int errno_of_windows_error(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

std::intptr_t open_output_file(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) errno = errno_of_windows_error(GetLastError());
  return reinterpret_cast<std::intptr_t>(file);
}

bool close_output_file(std::intptr_t file) {
  if (CloseHandle(reinterpret_cast<HANDLE>(file))) return true;
  errno = errno_of_windows_error(GetLastError());
  return false;
}
#else
constexpr std::intptr_t kNoFile = -1;

std::intptr_t open_output_file(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool close_output_file(std::intptr_t file) { return close(static_cast<int>(file)) == 0; }
#endif

// Why the file of --salida could not be opened, in the words that follow its name.
std::string open_error_words(int error) {
  switch (error) {
    case ENOENT:
      return "no existe la carpeta que debe contenerlo";
    case ENOTDIR:
      return "una parte de su camino no es una carpeta";
    case EISDIR:
      return "es una carpeta";
    case EACCES:
    case EPERM:
      return "no hay permiso para escribirlo";
    case EROFS:
      return "esta en un sistema de archivos de solo lectura";
    case ENOSPC:
      return "no queda espacio en el dispositivo";
    case ENAMETOOLONG:
      return "su nombre es demasiado largo";
    default:
      // The system's own text would be in its language, not the program's.
      return "error del sistema " + std::to_string(error);
  }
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

// The puzzle without a bound on out; the exit status, after the line that says why the run
// failed, but for a failed write, which out tells.
int print_unbounded_run(const MapOptions& options, Output& out, const UnboundedHooks& hooks,
                        ProgressLine& progress) {
  std::string error;
  const UnboundedEnd end = print_unbounded(options, out, hooks, error);
  progress.clear();
  if (end != UnboundedEnd::bad_checkpoint && end != UnboundedEnd::failed) return 0;
  // The whole lines written so far stay written, before the line that says why.
  out.flush();
  std::fprintf(stderr, "sumprod-mapa: %s.\n", error.c_str());
  return end == UnboundedEnd::bad_checkpoint ? kBadUsage : EXIT_FAILURE;
}

// The same into the file of --salida, opened before any work; the exit status, after the line
// that says why it failed, a failed write included.
int print_unbounded_to_file(const MapOptions& options, UnboundedHooks& hooks,
                            ProgressLine& progress) {
  const std::intptr_t file = open_output_file(options.output);
  if (file == kNoFile) {
    const std::string why = open_error_words(errno);
    std::fprintf(stderr, "sumprod-mapa: no se puede abrir el archivo de salida '%s': %s.\n",
                 shown_argument(options.output).c_str(), why.c_str());
    return EXIT_FAILURE;
  }
  Output out = Output::to_file(file);
  hooks.reader_gone = [file] { return reader_gone(file); };
  int status = 0;
  try {
    status = print_unbounded_run(options, out, hooks, progress);
  } catch (const std::bad_alloc&) {
    // Its whole lines stay written; the memory that ran out is told as on standard output.
    out.stop_for_lack_of_memory();
    close_output_file(file);
    throw;
  }
  if (!close_output_file(file)) out.stop_for(errno);
  if (!out.failed()) return status;
  out.report_failure("sumprod-mapa", "el mapa");
  return EXIT_FAILURE;
}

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
        hooks.threads = options.threads;
        if (const char* planned = std::getenv("SUMPROD_PARADA")) {
          std::string why;
          if (!read_planned_stop(planned, hooks.stop, why)) {
            std::fprintf(stderr, "sumprod-mapa: %s.\n", why.c_str());
            return kBadUsage;
          }
        }
#ifdef SUMPROD_MPI
        // Had first: once rank 0 has them, it stops the other ranks in order however it ends.
        hooks.helpers = mpi.helpers();
        std::string refused;
        if (!mpi.check_failing_rank(refused)) {
          std::fprintf(stderr, "sumprod-mapa: %s.\n", refused.c_str());
          return kBadUsage;
        }
#endif
        if (!options.output.empty()) return print_unbounded_to_file(options, hooks, progress);
        hooks.reader_gone = [] { return reader_gone(kStandardOutput); };
        return print_unbounded_run(options, out, hooks, progress);
      });
}
