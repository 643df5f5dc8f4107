// The map program on the ranks of an MPI run: rank 0 writes the output, every rank works out
// stretches of sums.
#pragma once

#include <memory>
#include <string>

#include "map_cli.h"
#include "unbounded_run.h"

// MPI for the life of the program, when the program is one of the ranks that mpirun started;
// otherwise nothing at all, so that the same program runs alone as it always has.
class MpiRun {
 public:
  MpiRun(int& argc, char**& argv);
  // On rank 0, stops the other ranks first, if they were helping.
  ~MpiRun();
  MpiRun(const MpiRun&) = delete;
  MpiRun& operator=(const MpiRun&) = delete;

  // Whether this process writes the output: rank 0, or a process on its own.
  bool rank_zero() const { return rank_ == 0; }

  // On a rank other than 0: works out the stretches of sums that rank 0 deals, until told to stop,
  // when rank 0 runs the puzzle without a bound (dealt), and answers the exit status. Rank 0
  // tells every failure itself. For the tests, SUMPROD_MPI_FALLA=N makes rank N fail on its
  // first stretch, as a rank that ran out of memory does.
  int help(const MapOptions& options, bool dealt);

  // On rank 0 of an MPI run, before it deals anything: false when SUMPROD_MPI_FALLA is set to
  // anything but the number of one of the other ranks, with the Spanish sentence that says so in
  // error. Rank 0 alone judges it, so that every rank is stopped in order even when the others see
  // another value.
  bool check_failing_rank(std::string& error) const;

  // On rank 0: the other ranks, as helpers of its run; null on a process on its own.
  StretchHelpers* helpers();

 private:
  class OtherRanks;
  bool started_ = false;
  int rank_ = 0;
  int size_ = 1;
  std::unique_ptr<OtherRanks> others_;
};
