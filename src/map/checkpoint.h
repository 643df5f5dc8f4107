// The files a long run of the puzzle without a bound keeps, so that a run stopped at any moment
// resumes where it was, and the lock that keeps a second run off them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// A checkpoint named ARCHIVO is two files beside each other (beside the file a symbolic link at
// ARCHIVO leads to, when it is one; the link stays as it is):
//
// ARCHIVO, small, replaced whole: written into ARCHIVO.nuevo (created anew, never through a file
// or link already there), flushed to the disk, then renamed over ARCHIVO. Text, one field a line:
//
//   sumprod-mapa: punto de continuacion
//   pregunta: --cuentas --menor 2 50000        the question, as question_of() writes it
//   hasta: 12345                               the first sum not yet done
//   elementos: 1381                            the records that count in ARCHIVO.elementos
//   bytes: 12000                               their length there
//   suma de los elementos: 0123456789abcdef    FNV-1a of those bytes, 16 hex digits
//   resumen: 2                                 then as many lines of three numbers: a decade of
//   3 0 17                                     the sum (0 for 1-9, 1 for 10-99, ...), a number of
//   3 1 412                                    decompositions and how many sums have it
//   suma: 0123456789abcdef                     FNV-1a of every byte above
//
// ARCHIVO.elementos, only ever added to: a record per item found, in the order found, "x y" for a
// stable solution and "w count" for a sum's count, in decimal, each ending with '\n'. Only the
// first `bytes` bytes count: a run stopped between two saves may have added more, which the next
// run drops before it adds its own. Items go there, and are flushed to the disk, before ARCHIVO
// says they count, so that a stop at any moment, of the program or of the machine, leaves an
// ARCHIVO whose records are all there. With --resumen no record is kept: the counts by decade in
// ARCHIVO are all the output needs. A run holds an exclusive lock on ARCHIVO.elementos from start
// to end (flock; LockFileEx on Windows), which the system lets go when the run ends in any way.
//
// Memory stays flat however long the run: the records are read back from the disk, as a stream,
// only to be written out again.

// How many sums leave S with each number of passing decompositions, per decade of the sum.
using DecadeCounts = std::map<int, std::map<std::int64_t, std::int64_t>>;

// What the checkpoint says a run has done.
struct CheckpointState {
  std::string question;  // the arguments that say what is asked, in one canonical line
  std::int64_t next_sum = 0;
  std::int64_t records = 0;  // in ARCHIVO.elementos
  std::int64_t bytes = 0;
  std::uint64_t records_checksum = 0;
  DecadeCounts summary;
};

// A run's checkpoint, from taking it to the last save. Every error is a Spanish sentence, without
// the program's name or a final period, naming the file that failed.
class Checkpoint {
 public:
  // The checkpoint at path, as the user named it. Touches nothing.
  explicit Checkpoint(std::string path);
  // Lets go of the lock.
  ~Checkpoint();
  Checkpoint(const Checkpoint&) = delete;
  Checkpoint& operator=(const Checkpoint&) = delete;

  enum class Start {
    fresh,    // no checkpoint yet: the run starts at first_sum
    resumed,  // state() holds what the checkpoint says, its records still to be read
    refused,  // not a checkpoint of this question (of another, damaged, not a regular file)
    failed,   // the system refused, another run holds it, or a file beside it is in the way
  };
  // Takes the checkpoint for a run of the question: refuses a path that is not a regular file,
  // then locks it against other runs and reads what it holds. Nothing is changed yet.
  Start take(const std::string& question, std::int64_t first_sum, std::string& error);

  const CheckpointState& state() const { return state_; }

  enum class Records { read, damaged, unreadable };
  // Hands visit the two numbers of each record that counts, in order, read from the disk as a
  // stream; damaged when visit answers false, or the records are not all there as state() says.
  Records read_records(const std::function<bool(std::int64_t, std::int64_t)>& visit,
                       std::string& error);
  // The sentence that says the checkpoint is damaged, for a resumed one that does not fit.
  std::string damaged() const;

  // Drops what a stopped run added past the records that count, and readies the file for more.
  bool begin(std::string& error);
  // Adds the record of the next item found.
  bool add(std::int64_t a, std::int64_t b, std::string& error);
  // Writes the records added, then a new ARCHIVO: the sums below next_sum done, with their counts
  // by decade when the run keeps those instead of records.
  bool save(std::int64_t next_sum, const DecadeCounts& summary, std::string& error);

 private:
  bool write_pending(std::string& error);

  std::string path_;       // as named, for the messages
  std::string target_;     // the file that holds it, past any symbolic links
  std::string records_;    // target_ + ".elementos"
  std::string temporary_;  // target_ + ".nuevo"
  int records_file_ = -1;  // open, and locked, from take() on
  CheckpointState state_;
  std::string pending_;       // records added, not yet written
  std::int64_t written_ = 0;  // bytes of records in the file
  std::int64_t synced_ = 0;   // of which flushed to the disk
};
