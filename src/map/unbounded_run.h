// A run of the puzzle without a bound in the map program: its solutions or counts written as they
// come, kept in a checkpoint, shared with other processes.
#pragma once

#include <functional>
#include <string>

#include "map_cli.h"
#include "output.h"
#include "threads.h"
#include "unbounded_sums.h"

// Other processes that work out stretches of sums beside this one's threads (the other ranks of
// an MPI run).
class StretchHelpers {
 public:
  virtual ~StretchHelpers() = default;
  // Takes in the stretches the helpers finished, delivering them to sums, and deals each idle
  // helper another from sums' dealer. False when a helper has failed: error says how, in a
  // Spanish sentence.
  virtual bool serve(UnboundedSums<StatementPair>& sums, std::string& error) = 0;
  virtual bool serve(UnboundedSums<PassingCount>& sums, std::string& error) = 0;
};

// A stop that a test plans, to resume from a checkpoint taken midway whatever the machine's
// speed: once the sums up to `after` are written, the run saves its checkpoint, writes one more
// stretch, and raises `signal` (none when `after` is 0). Each run has at least 16 stretches, so
// an `after` up to half the limit always lands before the end.
struct PlannedStop {
  std::int64_t after = 0;
  int signal = 0;
};

// Reads a planned stop as "SUMA:SENAL" (the test hook SUMPROD_PARADA), or false with the reason
// in error.
bool read_planned_stop(const char* text, PlannedStop& stop, std::string& error);

// What a run may be given besides its options.
struct UnboundedHooks {
  MapProgress progress;
  // Whether the reader of standard output has gone, asked while the run waits for its sums.
  std::function<bool()> reader_gone;
  StretchHelpers* helpers = nullptr;
  // This process's threads, at least one.
  unsigned threads = available_processors();
  PlannedStop stop;
};

// How a run ended.
enum class UnboundedEnd {
  done,
  output_failed,   // out says why
  bad_checkpoint,  // the checkpoint belongs to another question or is damaged: error says so
  failed,          // a checkpoint could not be written, or a helper failed: error says why
};

// Prints the puzzle without a bound as options ask (its solutions, or its counts, or their
// summary by decades), each stretch of sums as soon as it is worked out. With a checkpoint
// (options.resume), the run first writes again what the checkpoint holds, then goes on from
// where it stopped: a run stopped at any moment and started again writes the same whole output
// as one never stopped.
UnboundedEnd print_unbounded(const MapOptions& options, Output& out, const UnboundedHooks& hooks,
                             std::string& error);
