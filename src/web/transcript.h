// The conversation's text as the page keeps it: whole while small, then its head, every solution
// block and its last lines, with a count of the lines left out between them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "dialogue.h"

// How much of the conversation is kept.
struct TranscriptLimits {
  // The first lines are kept until they reach this many bytes (a line is never cut).
  std::size_t head_bytes = std::size_t{1} << 20;
  // How many of the last lines are shown after everything kept.
  std::size_t tail_lines = 60;
  // The whole text is handed on, for saving, while it stays within this many bytes.
  std::size_t whole_bytes = std::size_t{16} << 20;
};

// Text kept for good, after `omitted` lines that were left out before it.
struct TranscriptPiece {
  std::int64_t omitted = 0;
  std::string text;
};

// What changed since the previous update.
struct TranscriptUpdate {
  // To append, in order, to what was kept before.
  std::vector<TranscriptPiece> kept;
  // The last lines, after tail_omitted further lines left out; they replace
  // the previous tail.
  std::int64_t tail_omitted = 0;
  std::string tail;
  // The text written since the previous update, while the whole is still kept.
  std::string whole;
  // True in the one update where the whole text outgrew its limit; from then
  // on `whole` stays empty.
  bool whole_dropped = false;
};

// A stream buffer to hand to Output, and the conversation's listener for where its solution
// blocks lie: it sorts the text into kept pieces and a tail, and publishes what changed at every
// flush. Memory stays bounded whatever the length of the conversation: the head, the solution
// blocks (a few lines for each solution) and a tail of bounded size.
class Transcript : public std::streambuf, public SolutionBlocks {
 public:
  using Publish = std::function<void(const TranscriptUpdate&)>;

  Transcript(TranscriptLimits limits, Publish publish);

  // Where the conversation's solution blocks lie, each told before its text arrives.
  void block_begins(std::int64_t at) override;
  void block_ends(std::int64_t at) override;

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Takes one complete line (with its line break) or the start of one.
  void take(const char* text, std::size_t length, bool line_ends);
  // A complete line past the head.
  void take_line_past_head(const std::string& line);
  // Whole lines past the head and outside any block: they wait for the tail.
  void wait(const char* lines, std::size_t length);
  // Drops the oldest lines waiting for the tail, keeping enough for the tail and a block.
  void trim_waiting();
  // Appends text to the last kept piece of the update, or starts one after `omitted` lines.
  void keep(const char* text, std::size_t length, std::int64_t omitted);
  // Whether the byte at `at` lies in a solution block; forgets the blocks that end by then.
  bool in_block(std::int64_t at);
  // Where the next block told of begins; the largest int64 when none is.
  std::int64_t next_block() const;

  // A solution block, from its first byte up to the byte after it.
  struct Block {
    std::int64_t begin;
    std::int64_t end;
  };

  TranscriptLimits limits_;
  Publish publish_;
  TranscriptUpdate update_;
  std::size_t whole_size_ = 0;
  bool whole_dropped_ = false;
  std::size_t head_size_ = 0;
  bool past_head_ = false;
  std::int64_t received_ = 0;  // bytes taken so far
  // The blocks told of that the text has not yet passed, in order.
  std::deque<Block> blocks_;
  std::string line_;             // the line being written, up to now
  std::int64_t line_start_ = 0;  // where line_ begins in the text
  // Complete lines past the head, not kept, the newest last: the tail is
  // drawn from them; waiting_dropped_ more were dropped before them.
  std::string waiting_;
  std::size_t waiting_lines_ = 0;
  std::int64_t waiting_dropped_ = 0;
};
