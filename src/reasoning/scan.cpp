// The scan's questions answered by the puzzle's own tests.
#include "scan.h"

#include "puzzle.h"

// desum's report for the sum the scan is on, handed unchanged to desum2.
static int forced_count = 0;
static int decompositions = 0;

bool meets_condition1(int w) { return desum(w, forced_count, decompositions); }

bool meets_condition3(int w) { return desum2(w, forced_count, decompositions); }
