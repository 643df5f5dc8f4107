// The verdict on how many solutions a bound has, in the words every front end prints.
#pragma once

// "no existe", "es unica" or "es multiple": what the solution below a bound
// is, for no solution, exactly one, or more than one.
constexpr const char* verdict_words(int solutions) {
  return solutions == 0 ? "no existe" : solutions == 1 ? "es unica" : "es multiple";
}
