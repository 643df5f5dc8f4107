// The program's standard output: a large buffer that notices the first failed write.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string>
#include <system_error>

// Text gathered in a buffer and handed to a stream buffer (std::cout's, or a
// test's) in large writes. The first write or flush that fails is remembered
// with its errno; from then on nothing more is written, and the dialogue
// stops. Only whole lines leave the buffer when it fills up, so whatever ends
// the program early leaves no line cut short behind it.
class Output {
 public:
  explicit Output(std::streambuf* sink);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends text.
  Output& operator<<(const char* text) { return put(text, std::strlen(text)); }
  // Appends a number in decimal, with a leading minus sign when negative.
  Output& operator<<(std::int64_t n) {
    char digits[20];  // any 64-bit number with its sign
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, n);
    // A number that did not fit would be missing from the text: nothing more may go out.
    if (result.ec != std::errc()) {
      if (error_ == 0) error_ = EOVERFLOW;
      return *this;
    }
    return put(digits, static_cast<std::size_t>(result.ptr - digits));
  }

  // Writes out everything gathered and flushes the sink; false once any write failed.
  bool flush();
  // Writes out the whole lines gathered and drops a last unfinished one.
  void flush_whole_lines();

  bool failed() const { return error_ != 0; }
  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;

  Output& put(const char* text, std::size_t length);
  // How many bytes of the buffer make whole lines.
  std::size_t whole_lines() const;
  // Writes out the whole lines gathered, leaving room for more.
  void make_room();
  // Hands the first length bytes of the buffer to the sink and keeps the rest.
  void write_out(std::size_t length);

  std::streambuf* sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

// One line, in Spanish, saying why the output could not be written.
std::string describe_write_error(int error);
