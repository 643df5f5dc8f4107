// The file a long run of the puzzle without a bound keeps, so that a run stopped at any moment
// resumes where it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a run has done: the question it answers, the sums below next_sum worked out, and the
// items found among them, `width` numbers each.
struct Checkpoint {
  std::string question;  // the arguments that say what is asked, in one canonical line
  std::int64_t next_sum = 0;
  int width = 2;
  std::vector<std::int64_t> numbers;  // the items one after the other
};

enum class CheckpointRead {
  missing,         // no such file: the run starts from the beginning
  read,            // into holds it
  other_question,  // into.question holds the question it answers
  damaged,         // not a checkpoint, cut short or altered
  unreadable,      // the system refused it: errno says why
};

// Reads the checkpoint at path, expecting items of into.width numbers and the question
// into.question.
CheckpointRead read_checkpoint(const std::string& path, Checkpoint& into);

// Writes the checkpoint at path so that a stop at any moment leaves either the old one or the
// new one whole: into a file beside it, flushed to the disk, then renamed over it. Answers false
// with errno set when the system refused.
bool write_checkpoint(const std::string& path, const Checkpoint& checkpoint);
