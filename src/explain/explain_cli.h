// The explaining program's command line and output: why a pair or a sum has its verdict.
#pragma once

#include <cstdint>
#include <string>

#include "bounds.h"
#include "dialogue_puzzle.h"
#include "output.h"
#include "statement.h"
#include "threads.h"

// What the command line asks for.
struct ExplainOptions {
  bool help = false;  // the usage text, and nothing else
  bool full = false;  // every line of every list
  bool life = false;  // a pair's life on the map instead of a verdict at one bound
  // SM then x, y or w; with `life`, x, y and the limit.
  std::int64_t bound = 0;
  std::int64_t a = 0;
  std::int64_t b = 0;  // 0 for a sum
  std::int64_t limit = Statement{}.largest_map_limit();
  // Another statement than the console program's: a bound on each number, numbers from 3, equal
  // numbers.
  bool each = false;
  int lowest = 2;
  bool equal = false;
  // A dialogue other than the classic (--dialogo, or --dialogo-archivo from a file), said over the
  // pairs of SM alone or followed for the pair x, y.
  bool has_dialogue = false;
  dialogue::Dialogue dialogue;
  // How many threads may work: every explanation today takes one, at any bound.
  unsigned threads = available_processors();
  Statement statement() const {
    return Statement{lowest, equal, each ? BoundKind::kEach : BoundKind::kSum};
  }
};

// Reads the arguments after the program's name by the program's table of options (an option
// given twice is refused). --help (or -h) anywhere before "--" asks for the
// usage alone; after "--" every argument is a number's. On a bad argument or a question that
// cannot be answered, answers false and leaves in error the line that says why (without its
// full stop and line break).
bool parse_explain_arguments(int argc, const char* const* argv, ExplainOptions& options,
                             std::string& error);

// The usage text printed by --help, written from the same table.
const char* explain_usage();

// Writes the explanation asked for on out, line after line; stops at the first failed write and
// answers false.
bool print_explanation(const ExplainOptions& options, Output& out);
