// The map program's command line and texts: which pairs are solutions at which bounds, in Spanish.
#pragma once

#include <functional>
#include <string>

#include "dialogue_puzzle.h"
#include "output.h"
#include "statement.h"
#include "threads.h"

// The limit of the map when none is given.
constexpr int kMapDefaultLimit = 1000000;

// What the command line asks for.
struct MapOptions {
  int limit = kMapDefaultLimit;  // the largest bound SM of the map, or the largest sum
  bool csv = false;              // the pairs as CSV, and nothing else
  bool help = false;             // the usage text, and nothing else
  // The puzzle without a bound instead of the map: its solutions ("stable"),
  // or for every sum meeting condition 1 how many decompositions pass
  // condition 2 ("counts"), for the sums up to limit (50000 unless given),
  // with numbers from `lowest` on and, when `equal`, possibly equal.
  bool stable = false;
  bool counts = false;
  int lowest = 2;
  bool equal = false;
  // The map of another statement than the console program's: a bound on each number (then the
  // limit is the largest M), numbers from 3, or equal numbers.
  bool each = false;
  Statement statement() const {
    return Statement{lowest, equal, each ? BoundKind::kEach : BoundKind::kSum};
  }
  // The map of another dialogue than the classic (--dialogo, or --dialogo-archivo from a file):
  // at each bound, the pairs left after it.
  bool has_dialogue = false;
  dialogue::Dialogue dialogue;
  // With counts, how many sums of each decade leave S with each number of decompositions,
  // instead of every sum.
  bool summary = false;
  // The checkpoint's file, if any: what the run has done is kept there, and a run stopped and
  // started again goes on from it.
  std::string resume;
  // How many threads work out the map or the sums.
  unsigned threads = available_processors();
  // The file the puzzle without a bound is written to instead of standard output, if any: under
  // mpirun, rank 0 writes it itself, and sees its write errors, which mpirun hides.
  std::string output;
};

// Reads the arguments after the program's name by the program's table of options (an option
// given twice is refused). --help (or -h) anywhere before "--" asks for
// the usage alone, whatever else is there; after "--" every argument is the limit's. On a bad
// argument answers false and leaves in error the line that says why (without its line break),
// the argument shown escaped and cut short, so that the line stays one short line of plain text.
bool parse_map_arguments(int argc, const char* const* argv, MapOptions& options,
                         std::string& error);

// The usage text printed by --help, written from the same table.
const char* map_usage();

// The progress line's text for the given share of the work, and the time left when known (not
// negative), cut to fit a terminal that many columns wide with its last column free (empty when
// there is no room at all).
std::string map_progress_text(double share, int columns, double seconds_left = -1);

// Tells how far the map has got: show between blocks with the share of the
// sums settled so far, hide before the map writes anything.
struct MapProgress {
  std::function<void(double share)> show;
  std::function<void()> hide;
};

// Prints the map up to options.limit on out: the pairs as they are settled,
// then the stretches of bounds with their verdict and the count at the limit
// (or the pairs alone as CSV). Stops at the first failed write and answers false.
// Another statement's map, which writes its pairs only once every bound is worked out, asks
// reader_gone after each bound, and stops as a failed write would when it answers true.
bool print_map(const MapOptions& options, Output& out, const MapProgress& progress = {},
               const std::function<bool()>& reader_gone = {});
