// Test helper: collects everything written to std::cout while it is alive.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

class CapturedOutput {
 public:
  CapturedOutput() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CapturedOutput() { std::cout.rdbuf(previous_); }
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
};
