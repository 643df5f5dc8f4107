// Entry point: the conversation on the console, then the pause that keeps it open.
#include <iostream>

#include "dialogue.h"
#include "pause.h"

int main() {
  converse(std::cin);
  hold_console();
  return 0;
}
