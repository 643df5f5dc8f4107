// Entry point: the conversation on the console, then the pause that keeps it open.
#include <iostream>

#include "dialogue.h"
#include "pause.h"
#include "program.h"

int main() {
  const int status = run_on_standard_output("sumprod", "la busqueda", [](Output& out) {
    converse(std::cin, out);
    return 0;
  });
  // Nothing more can reach the user when the output stopped: no pause then.
  if (status == 0) hold_console();
  return status;
}
