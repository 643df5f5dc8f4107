// A statement of the puzzle in the words every front end prints: what it allows, and the name of
// its bound.
#pragma once

#include <cstdint>
#include <string>

#include "statement.h"

// "SM" for a bound on the sum, "M" for a bound on each number.
inline const char* bound_name(const Statement& statement) {
  return statement.bound == BoundKind::kEach ? "M" : "SM";
}

// "dos numeros distintos, cada uno de 2 a M", "dos numeros distintos, desde 2, de suma menor
// que SM", "dos numeros, iguales o no, desde 3, sin limite".
inline std::string statement_words(const Statement& statement) {
  const std::string words =
      statement.equal ? "dos numeros, iguales o no," : "dos numeros distintos,";
  const std::string lowest = std::to_string(statement.lowest);
  switch (statement.bound) {
    case BoundKind::kSum:
      return words + " desde " + lowest + ", de suma menor que SM";
    case BoundKind::kEach:
      return words + " cada uno de " + lowest + " a M";
    case BoundKind::kNone:
      break;
  }
  return words + " desde " + lowest + ", sin limite";
}

// "sumprod-explica --menor 3 --iguales 100": the command that explains a question under the
// statement at the bound, without the question; the console's statement takes no option.
inline std::string explaining_command(const Statement& statement, std::int64_t bound) {
  std::string command = "sumprod-explica";
  if (statement.bound == BoundKind::kEach) command += " --cada";
  if (statement.lowest != 2) command += " --menor " + std::to_string(statement.lowest);
  if (statement.equal) command += " --iguales";
  return command + " " + std::to_string(bound);
}
