// Entry point of the map program: arguments, the map on standard output (or the file of --salida),
// progress on a terminal.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "arguments.h"
#include "map_cli.h"
#include "program.h"
#include "progress_line.h"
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
                                [&] { progress.make_way(); }};
        if (!unbounded) {
          print_map(options, out, shown, [] { return reader_gone(kStandardOutput); });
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
