// Test helper: collects everything written to std::cout while it is alive, with the consistency
// tags of the five tests of puzzle.h shown there as the dialogue shows them.
#pragma once

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "dialogue.h"
#include "puzzle.h"

class CapturedOutput {
 public:
  CapturedOutput()
      : previous_(std::cout.rdbuf(buffer_.rdbuf())),
        previous_tags_(std::exchange(report_tag, print_tag)) {}
  ~CapturedOutput() {
    report_tag = std::move(previous_tags_);
    std::cout.rdbuf(previous_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Everything written so far; clears the buffer.
  std::string take() {
    std::string text = buffer_.str();
    buffer_.str({});
    return text;
  }

 private:
  std::ostringstream buffer_;
  std::streambuf* previous_;
  std::function<void(const char* tag)> previous_tags_;
};
