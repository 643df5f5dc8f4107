// The console program with the plain walks as its reasoning, as a yardstick for timing.
#include <iostream>

#include "dialogue.h"
#include "plain.h"

int main() {
  converse(std::cin, &plain::findings);
  return 0;
}
