// Entry point of the map program: arguments, the map on standard output, progress on a terminal.
#include <cstdio>
#include <string>

#include "map_cli.h"
#include "program.h"
#include "progress_line.h"
#include "unbounded_run.h"
#ifdef SUMPROD_MPI
#include "mpi_run.h"
#endif

#ifndef _WIN32
#include <poll.h>
#include <unistd.h>
#endif

namespace {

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
          print_map(options, out, shown, reader_gone);
          progress.clear();
          return 0;
        }
        UnboundedHooks hooks;
        hooks.progress = shown;
        hooks.reader_gone = reader_gone;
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
