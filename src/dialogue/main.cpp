// Entry point: the conversation on the console, then the pause that keeps it open.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "dialogue.h"
#include "output.h"
#include "pause.h"

namespace {

const char kNoMemory[] = "sumprod: no hay memoria suficiente para seguir con la busqueda.\n";

}  // namespace

int main() {
  Output out = Output::to_standard_output();
  // Even the output's own buffer may not fit in the memory the program is allowed.
  if (out.failed()) {
    std::fputs(kNoMemory, stderr);
    return EXIT_FAILURE;
  }
  try {
    if (!converse(std::cin, out)) {
      // Nothing more can reach the user there; say why where it still can.
      std::fputs(describe_write_error(out.error()).c_str(), stderr);
      return EXIT_FAILURE;
    }
  } catch (const std::bad_alloc&) {
    out.flush_whole_lines();
    std::fputs(kNoMemory, stderr);
    return EXIT_FAILURE;
  }
  hold_console();
  return 0;
}
