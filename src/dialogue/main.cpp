// Entry point: the conversation on the console, then the pause that keeps it open.
#include <cstdlib>
#include <iostream>
#include <new>

#include "dialogue.h"
#include "output.h"
#include "pause.h"

int main() {
  // Even the output's own buffer may not fit in memory: then the conversation stops at once.
  Output out = Output::to_standard_output();
  try {
    converse(std::cin, out);
  } catch (const std::bad_alloc&) {
    out.stop_for_lack_of_memory();
  }
  if (out.failed()) {
    // Nothing more can reach the user there; say why where it still can.
    out.report_failure("sumprod", "la busqueda");
    return EXIT_FAILURE;
  }
  hold_console();
  return 0;
}
