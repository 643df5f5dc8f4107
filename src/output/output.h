// The program's standard output: a large buffer that notices the first failed write.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

// Text gathered in a buffer and written out in large pieces, either to a stream buffer (a
// test's, or another front end's) or straight to the program's standard output. The first write
// or flush that fails is remembered with its errno; from then on nothing more is written, and the
// dialogue stops. Running out of memory stops it the same way, and failed() and report_failure()
// tell either stop, so that a program has one way to end when its output has ended.
//
// Only whole lines leave the buffer when it fills up, and a flush that has to stop the program
// drops a last unfinished line. Straight to standard output each piece goes out in one system
// call (write(2), repeated only for what the system did not take; WriteFile, in parts of 16 KiB on
// a console), so the program itself never leaves a line cut short: a regular file that would pass
// the file-size limit (RLIMIT_FSIZE) takes only the whole lines that fit, and the write fails with
// EFBIG. On Linux a write(2) to a regular file stops at a page boundary, mid-line, when a signal
// whose default action ends the process without a core dump (SIGTERM, SIGINT, SIGHUP, ...)
// arrives during it: so while standard output is a regular file, such a signal waits for the
// write under way to end and then ends the process as it would have. SIGKILL cannot wait, and
// still cuts the line it interrupts; so does any ending signal while a write to a pipe waits for
// room (a piece larger than the room left, 64 KiB by default): there the reader may never make
// room, and the signal must end the program at once.
class Output {
 public:
  // Writes to sink, and flushes it at each flush.
  explicit Output(std::streambuf* sink);
  // Writes straight to the program's standard output: on Windows with WriteFile and Windows line
  // ends, as the C runtime's text mode would have written them. When the buffer does not fit in
  // memory, the output starts out stopped for lack of memory instead of throwing: so short of
  // memory, the program may not even have room for an exception. Elsewhere SIGPIPE and SIGXFSZ
  // are ignored from then on: a reader that has gone and the file-size limit make the write fail
  // (EPIPE, EFBIG), to be told like any other failure, instead of ending the program unexplained;
  // and onto a regular file, the ending signals left at their default wait for each write.
  static Output to_standard_output() noexcept;
  // The same onto a file the program opened itself for its output (a descriptor, or on Windows a
  // HANDLE), with the same care: the same signals ignored or held back, the same line ends.
  static Output to_file(std::intptr_t destination) noexcept;
#ifndef _WIN32
  // The same onto any descriptor open for writing.
  static Output to_descriptor(int descriptor) noexcept;
#endif
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends text.
  Output& operator<<(const char* text) { return put(text, std::strlen(text)); }
  Output& operator<<(std::string_view text) { return put(text.data(), text.size()); }
  // Appends a number in decimal, with a leading minus sign when negative.
  Output& operator<<(std::int64_t n) {
    char digits[20];  // any 64-bit number with its sign
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, n);
    // A number that did not fit would be missing from the text: nothing more may go out.
    if (result.ec != std::errc()) {
      if (!failed()) error_ = EOVERFLOW;
      return *this;
    }
    append(digits, static_cast<std::size_t>(result.ptr - digits));
    return *this;
  }

  // Room for up to `most` bytes (at most 4 KiB) at the end of the text, to be filled and then
  // kept with commit(); null when the output has stopped, or when lines end in CR LF here (then
  // the text goes through operator<<). Spares a copy of the lines a long run writes most.
  char* room(std::size_t most);
  // Keeps the first length bytes written into room() as text.
  void commit(std::size_t length) {
    used_ += length;
    position_ += static_cast<std::int64_t>(length);
  }

  // Writes out everything gathered and flushes the sink; false once the output has stopped.
  bool flush();
  // Writes out the whole lines gathered and drops a last unfinished one.
  void flush_whole_lines();
  // Stops as a write failing with error would, for a failure seen before the next write (the
  // reader of a pipe gone); nothing more goes out, and what was gathered is dropped.
  void stop_for(int error) {
    if (!failed()) error_ = error;
  }
  // Writes out the whole lines gathered, then stops for good: memory has run out.
  void stop_for_lack_of_memory();

  // How many bytes the text has taken so far, as the sink or the system receives them.
  std::int64_t position() const { return position_; }

  // Whether the output has stopped: a write failed, or memory ran out.
  bool failed() const { return error_ != 0 || out_of_memory_; }
  // The errno of the first failed write, or 0.
  int error() const { return error_; }

  // Says on standard error (or `to`), in one line headed by program, why the output stopped: that
  // memory ran out, when it did, for going on with `task` ("la busqueda"), else why the write
  // failed. Allocates nothing, since memory may be what ran out.
  void report_failure(const char* program, const char* task, std::FILE* to = stderr) const;

 private:
  static constexpr std::size_t kCapacity = std::size_t{1} << 20;

  // Writes to a descriptor, or on Windows to a HANDLE, with system calls.
  explicit Output(std::intptr_t destination) noexcept;

  // The buffer comes from malloc, which answers null when memory is short; operator new would
  // throw, and even its nothrow form throws and catches inside.
  struct Free {
    void operator()(char* memory) const { std::free(memory); }
  };

  // Appends text, each '\n' as "\r\n" where lines end so.
  Output& put(const char* text, std::size_t length);
  // Appends text as it is.
  void append(const char* text, std::size_t length);
  // How many bytes of the buffer make whole lines.
  std::size_t whole_lines() const;
  // Writes out the whole lines gathered, leaving room for more.
  void make_room();
  // Hands the first length bytes of the buffer on and keeps the rest.
  void write_out(std::size_t length);
  // Hands length bytes to the sink or the system; 0, or the errno of the failure.
  int send(const char* text, std::size_t length);
#ifndef _WIN32
  // How many of length bytes a regular file under the file-size limit may take: all of them
  // when they fit, else the whole lines among them that do.
  std::size_t within_file_size_limit(const char* text, std::size_t length) const;
#endif

  std::streambuf* sink_ = nullptr;
  // Without a sink, where the system writes go: a descriptor, or on Windows a HANDLE.
  std::intptr_t destination_ = -1;
  // Each '\n' goes out as "\r\n".
  bool crlf_ = false;
#ifdef _WIN32
  // Windows consoles before Windows 8 refuse a single write much beyond 64 KiB.
  bool console_ = false;
#else
  // The destination is a regular file, opened for appending or not: the file-size limit applies.
  bool regular_file_ = false;
  bool appending_ = false;
#endif
  std::unique_ptr<char, Free> buffer_;
  std::size_t used_ = 0;
  std::int64_t position_ = 0;
  int error_ = 0;
  bool out_of_memory_ = false;
};

#ifndef _WIN32
// Ends the process by the signal as its default action would, with the same status seen by the
// parent, from a handler of it too. Only async-signal-safe calls.
void end_by_signal(int signal_number);
#endif

// The line report_failure() gives for a write that failed with error, headed by the program's name.
std::string describe_write_error(int error, const char* program = "sumprod");

// The Spanish words for what a failed system call's errno says ("permiso denegado"), the same for
// every file the programs read or write and for standard output; null for an error without words
// of the program's own. Allocates nothing.
const char* system_error_words(int error);
// Those words, or "error del sistema N" for an error without them: never the system's own text,
// which is in the system's language.
std::string system_error_text(int error);
