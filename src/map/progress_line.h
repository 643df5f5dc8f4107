// The map program's progress line: how far a long run has got, rewritten in place on standard
// error when that is a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// What the line is drawn on: the program's terminal and clock, or a test's stand-ins.
struct ProgressScreen {
  // How many columns the terminal has; 0 when there is none. Asked again at each drawing, as the
  // window may change meanwhile.
  std::function<int()> columns;
  // Whether what the program writes meanwhile shows on a terminal too, where it would land in the
  // middle of the line: the line then gives way before each write.
  bool output_shown = false;
  std::function<void(const std::string& bytes)> write;
  std::function<std::chrono::steady_clock::time_point()> now;
};

// Standard error, standard output and the steady clock (on Windows, the console's).
ProgressScreen standard_screen();

// The line, drawn at most every kPause, and only on a terminal. It never reaches the terminal's
// last column, so it never wraps onto a second line that "\r" could not take back.
class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds kPause{250};

  // With time_left, the line also says how long the rest will take, at the pace so far.
  explicit ProgressLine(bool time_left, ProgressScreen screen = standard_screen());
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The share of the work done, from 0 to 1.
  void update(double share);
  // Before the program writes lines: the line gives way when they show on a terminal too, and
  // comes back at the next update.
  void make_way();
  // Takes the line away, spaces over it, which every terminal and console understands.
  void clear();

 private:
  ProgressScreen screen_;
  bool shown_;
  bool time_left_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_{};
  double first_share_ = 0;
  std::size_t printed_ = 0;  // how many columns the line on screen takes
  bool drawn_ = false;       // whether it was ever drawn: the first drawing waits for nothing
  bool gave_way_ = false;    // taken away for the output since it was last drawn
  std::chrono::steady_clock::time_point last_{};
};
