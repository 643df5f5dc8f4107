// Test helper: the eight statements with a bound, for the tests that go through all of them.
#pragma once

#include <vector>

#include "statement.h"

// On the sum or on each number, from 2 or 3, equal or not; the console's first.
inline std::vector<Statement> bounded_statements() {
  std::vector<Statement> all;
  for (const BoundKind bound : {BoundKind::kSum, BoundKind::kEach}) {
    for (const int lowest : {2, 3}) {
      for (const bool equal : {false, true}) all.push_back(Statement{lowest, equal, bound});
    }
  }
  return all;
}
