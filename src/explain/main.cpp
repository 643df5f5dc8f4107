// Entry point of the explaining program: arguments, then the explanation on standard output.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "explain_cli.h"
#include "output.h"

int main(int argc, char** argv) {
  ExplainOptions options;
  std::string error;
  if (!parse_explain_arguments(argc, argv, options, error)) {
    std::fprintf(stderr, "sumprod-explica: %s.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    // Written as the explanation is, so that a failed write is told alike.
    Output usage = Output::to_standard_output();
    usage << explain_usage();
    if (usage.flush()) return 0;
    std::fputs(describe_write_error(usage.error(), "sumprod-explica").c_str(), stderr);
    return EXIT_FAILURE;
  }
  Output out = Output::to_standard_output();
  try {
    print_explanation(options, out);
  } catch (const std::bad_alloc&) {
    out.stop_for_lack_of_memory();
  }
  if (out.failed()) {
    out.report_failure("sumprod-explica", "la explicacion");
    return EXIT_FAILURE;
  }
  return 0;
}
