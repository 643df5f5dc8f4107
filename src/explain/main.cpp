// Entry point of the explaining program: arguments, then the explanation on standard output.
#include "explain_cli.h"
#include "program.h"

int main(int argc, char** argv) {
  ExplainOptions options;
  return run_command_line(
      "sumprod-explica", "la explicacion",
      [&](std::string& error) { return parse_explain_arguments(argc, argv, options, error); },
      options.help, explain_usage,
      [&](Output& out) {
        print_explanation(options, out);
        return 0;
      });
}
