// The scan's questions, answered from the knowledge for the current bound.
#include "scan.h"

#include "knowledge.h"
#include "puzzle.h"

bool meets_condition1(int w) { return knowledge().condition1(w); }

bool meets_condition3(int w) {
  int x = 0;
  int y = 0;
  if (!knowledge().condition3(w, x, y)) return false;
  X = x;
  Y = y;
  return true;
}
