// Entry point of the map program: arguments, the map on standard output, progress on a terminal.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "map_cli.h"
#include "output.h"

#ifdef _WIN32
#include <io.h>
#define SUMPROD_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define SUMPROD_ISATTY(fd) isatty(fd)
#endif

namespace {

// How far the map has got, rewritten in place on standard error at most a few
// times a second, and only when standard error is a terminal.
class ProgressLine {
 public:
  ProgressLine() : shown_(SUMPROD_ISATTY(2) != 0) {}
  ~ProgressLine() { clear(); }

  void update(double share) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    std::fprintf(stderr, "\rsumprod-mapa: %3d%% de las sumas revisadas",
                 static_cast<int>(share * 100));
    std::fflush(stderr);
    visible_ = true;
  }

  // Takes the line away, before anything else is written to the terminal.
  void clear() {
    if (!visible_) return;
    std::fputs("\r                                          \r", stderr);
    std::fflush(stderr);
    visible_ = false;
  }

 private:
  bool shown_;
  bool visible_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

int main(int argc, char** argv) {
  MapOptions options;
  std::string error;
  if (!parse_map_arguments(argc, argv, options, error)) {
    std::fprintf(stderr, "sumprod-mapa: %s.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(map_usage(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  Output out = Output::to_standard_output();
  try {
    ProgressLine progress;
    print_map(options, out,
              {[&](double share) { progress.update(share); }, [&] { progress.clear(); }});
    progress.clear();
  } catch (const std::bad_alloc&) {
    out.stop_for_lack_of_memory();
  }
  if (out.failed()) {
    out.report_failure("sumprod-mapa", "el mapa");
    return EXIT_FAILURE;
  }
  return 0;
}
