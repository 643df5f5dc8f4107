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
#include "output_file.h"
#include "program.h"
#include "progress_line.h"
#include "unbounded_run.h"
#ifdef SUMPROD_MPI
#include "mpi_run.h"
#endif

namespace {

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
  if (file == no_output_file()) {
    const std::string why = system_error_text(errno);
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
          print_map(options, out, shown, [] { return reader_gone(standard_output_destination()); });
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
        hooks.reader_gone = [] { return reader_gone(standard_output_destination()); };
        return print_unbounded_run(options, out, hooks, progress);
      });
}
