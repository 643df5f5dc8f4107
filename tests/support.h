// Test helper: a whole conversation run in-process, a stream buffer that fills up and fails, and
// counting what a text holds.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "capture.h"
#include "dialogue.h"

// A conversation's result and every byte it wrote to std::cout, the reasoning's own lines too.
struct ConversationRun {
  Conversation found;
  std::string text;
};

// Runs the whole conversation on the given input, as the console program does.
inline ConversationRun run_conversation(const std::string& input,
                                        Reasoning reasoning = puzzle_findings) {
  std::istringstream in(input);
  CapturedOutput out;
  ConversationRun run;
  run.found = converse(in, std::move(reasoning));
  run.text = out.take();
  return run;
}

// How many times needle occurs in text, overlapping occurrences too.
inline int occurrences(const std::string& text, const std::string& needle) {
  int count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// A sink that takes `room` bytes, then fails every write with the given errno (with no room
// given, it takes everything); it keeps what it took and each write as it came.
class LimitedSink : public std::streambuf {
 public:
  explicit LimitedSink(std::size_t room = std::string::npos, int error = ENOSPC)
      : room_(room), error_(error) {}

  std::string taken;
  std::vector<std::string> writes;
  int writes_after_failure = 0;
  // Whether a write has gone past the room.
  bool failed() const { return failed_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize n) override {
    if (failed_) ++writes_after_failure;
    const auto length = static_cast<std::size_t>(n);
    writes.emplace_back(text, length);
    const std::size_t fits = std::min(length, room_ - std::min(room_, taken.size()));
    taken.append(text, fits);
    if (fits < length) {
      failed_ = true;
      errno = error_;
    }
    return static_cast<std::streamsize>(fits);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
  int error_;
  bool failed_ = false;
};
