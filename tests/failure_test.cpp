// Standard output written with system calls: in process, whole through short and interrupted
// writes; and the whole program when its output cannot be written or memory runs out: one line
// on standard error, a failing exit status, whole lines on standard output, and no hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "output.h"

namespace {

// Long enough for the largest bound's first lines on a loaded machine; a hung
// program fails the test instead of stalling it.
constexpr auto kDeadline = std::chrono::seconds(30);

const char kWriteError[] = "sumprod: no se pudo escribir la salida: ";
const char kMemoryError[] = "sumprod: no hay memoria suficiente para seguir con la busqueda.\n";

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A file in the build tree, removed when the test ends.
class TempFile {
 public:
  TempFile() {
    char name[] = "sumprod-failure-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~TempFile() { unlink(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What a run came to.
struct Outcome {
  bool ended = false;  // before the deadline
  int status = 0;      // as waitpid gives it
  std::string errors;  // standard error
};

// The program, reading input on standard input and writing standard error to
// this test; in_child arranges the rest between fork and exec.
class Program {
 public:
  Program(const std::string& input, const std::function<void()>& in_child) : deadline_(kDeadline) {
    int in[2];
    int err[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    // The input fits in the pipe, so it can be written before the program runs.
    const bool written = write(in[1], input.data(), input.size()) == ssize_t(input.size());
    close(in[1]);
    const pid_t pid = written ? fork() : -1;
    if (pid == 0) {
      child::reset_signals_and_core_size();
      dup2(in[0], 0);
      dup2(err[1], 2);
      in_child();
      child::exec_program(SUMPROD_PROGRAM);
    }
    process_.adopt(pid);
    close(in[0]);
    close(err[1]);
    errors_ = err[0];
  }
  ~Program() {
    if (errors_ >= 0) close(errors_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return process_.started(); }
  const child::Deadline& deadline() const { return deadline_; }

  // Reads standard error to its end and waits for the exit, until the deadline.
  Outcome finish() {
    Outcome outcome;
    if (!child::read_to_end(errors_, outcome.errors, deadline_)) return outcome;
    outcome.ended = process_.wait(deadline_);
    outcome.status = process_.status();
    return outcome;
  }

 private:
  child::Deadline deadline_;
  child::Process process_;
  int errors_ = -1;
};

// A failing exit status and nothing on standard error but the one line given,
// or one line starting with it when it does not end the line.
void expect_failure_with_one_line(const Outcome& outcome, const std::string& line) {
  ASSERT_TRUE(outcome.ended) << "still running after " << kDeadline.count() << " s";
  ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
  EXPECT_NE(WEXITSTATUS(outcome.status), 0);
  EXPECT_EQ(outcome.errors.substr(0, line.size()), line) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

// Where standard output goes when it cannot be written.
struct Unwritable {
  const char* name;
  std::function<void()> in_child;
  const char* why;  // the end of the line on standard error
};

const Unwritable kUnwritable[] = {
    {"the full device",
     [] {
       const int full = open("/dev/full", O_WRONLY);
       dup2(full, 1);
     },
     "no queda espacio en el dispositivo.\n"},
    {"closed", [] { close(1); }, "la salida estandar esta cerrada.\n"},
    // The reader has gone before the program starts; SIGPIPE ignored, each
    // write fails with EPIPE instead of ending the program.
    {"a pipe without reader",
     [] {
       int ends[2];
       if (pipe(ends) != 0) _exit(126);
       close(ends[0]);
       dup2(ends[1], 1);
       signal(SIGPIPE, SIG_IGN);
     },
     "quien leia la salida ya no la lee.\n"},
};

TEST(OutputFailure, FailsAtOnceWithOneLineOnStandardError) {
  for (const Unwritable& where : kUnwritable) {
    for (const char* bound : {"100\n", "2147483647\n"}) {
      SCOPED_TRACE(std::string("standard output to ") + where.name + ", input " + bound);
      Program program(bound, where.in_child);
      ASSERT_TRUE(program.started());
      expect_failure_with_one_line(program.finish(), std::string(kWriteError) + where.why);
    }
  }
}

TEST(OutputFailure, ReaderLeavingDuringTheScanEndsIt) {
  // As `sumprod | head` does: the first lines are read, then the pipe closes.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Program program("2147483647\n", [&ends] {
    dup2(ends[1], 1);
    signal(SIGPIPE, SIG_IGN);
  });
  close(ends[1]);
  ASSERT_TRUE(program.started());
  std::string seen;
  while (seen.size() < 65536 && child::read_some(ends[0], seen, program.deadline().left())) {
  }
  close(ends[0]);
  EXPECT_NE(seen.find("La suma w = 17 cumple la condicion 1.\n"), std::string::npos);
  expect_failure_with_one_line(program.finish(),
                               std::string(kWriteError) + "quien leia la salida ya no la lee.\n");
}

TEST(OutputFailure, FileSizeLimitReachedDuringTheScanEndsIt) {
  TempFile out;
  Program program("2147483647\n", [&out] {
    const int file = open(out.path().c_str(), O_WRONLY | O_TRUNC);
    dup2(file, 1);
    const rlimit small{1 << 21, 1 << 21};
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_IGN);
  });
  ASSERT_TRUE(program.started());
  // The kernel cuts the last write short wherever the limit falls.
  expect_failure_with_one_line(
      program.finish(),
      std::string(kWriteError) + "el archivo ha llegado al tamano maximo permitido.\n");
}

TEST(OutputToAFile, IsTheGoldenOutput) {
  TempFile out;
  Program program("100\n", [&out] {
    const int file = open(out.path().c_str(), O_WRONLY | O_TRUNC);
    dup2(file, 1);
  });
  ASSERT_TRUE(program.started());
  const Outcome outcome = program.finish();
  ASSERT_TRUE(outcome.ended);
  ASSERT_TRUE(WIFEXITED(outcome.status));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(read_file(out.path()), read_file(SUMPROD_GOLDEN_DIR "/bound-100.out"));
}

TEST(OutOfMemory, OneLineOnStandardErrorAndWholeLinesOnStandardOutput) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // The tables at the largest bound need about 128 MiB.
  TempFile out;
  Program program("2147483647\n", [&out] {
    const int file = open(out.path().c_str(), O_WRONLY | O_TRUNC);
    dup2(file, 1);
    const rlimit limit{96 << 20, 96 << 20};
    setrlimit(RLIMIT_AS, &limit);
  });
  ASSERT_TRUE(program.started());
  expect_failure_with_one_line(program.finish(), kMemoryError);
  const std::string output = read_file(out.path());
  const std::string golden = read_file(SUMPROD_GOLDEN_DIR "/bound-100.out");
  // Everything up to the prompt is the same whatever the bound.
  const std::string opening = golden.substr(0, golden.find("SM = \n") + 6);
  EXPECT_EQ(output.substr(0, opening.size()), opening);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n');
}

TEST(OutOfMemory, EvenForTheOutputBufferOneLineAndNoAbort) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // Between the least address space the program can start in and a little more, its output
  // buffer (1 MiB) no longer fits. Every limit must give either the whole output or the memory
  // line, never an abort.
  const std::string golden = read_file(SUMPROD_GOLDEN_DIR "/bound-100.out");
  int short_of_memory = 0;
  for (rlim_t limit = rlim_t{2} << 20; limit <= rlim_t{8} << 20; limit += rlim_t{128} << 10) {
    SCOPED_TRACE("address space limited to " + std::to_string(limit >> 10) + " KiB");
    TempFile out;
    Program program("100\n", [&out, limit] {
      const int file = open(out.path().c_str(), O_WRONLY | O_TRUNC);
      dup2(file, 1);
      const rlimit small{limit, limit};
      setrlimit(RLIMIT_AS, &small);
    });
    ASSERT_TRUE(program.started());
    const Outcome outcome = program.finish();
    ASSERT_TRUE(outcome.ended);
    ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
    // Too little to load the C library: the program never ran.
    if (WEXITSTATUS(outcome.status) == 127) continue;
    const std::string output = read_file(out.path());
    if (WEXITSTATUS(outcome.status) == 0) {
      EXPECT_EQ(outcome.errors, "");
      EXPECT_EQ(output, golden);
    } else {
      expect_failure_with_one_line(outcome, kMemoryError);
      EXPECT_TRUE(output.empty() || output.back() == '\n');
      ++short_of_memory;
    }
  }
  EXPECT_GT(short_of_memory, 0) << "no limit left the program short of memory";
}

// How many write system calls this process has made, or -1 where the system does not say. Read
// with plain system calls: the sanitizers make writes of their own around some library calls.
long long write_calls() {
  const int io = open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (io < 0) return -1;
  char text[1024] = {};
  const ssize_t got = read(io, text, sizeof text - 1);
  close(io);
  const char* field = got > 0 ? std::strstr(text, "syscw: ") : nullptr;
  return field != nullptr ? std::atoll(field + 7) : -1;
}

// A stream buffer that takes everything and keeps the size of each write.
class Pieces : public std::streambuf {
 public:
  std::vector<std::size_t> sizes;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    sizes.push_back(static_cast<std::size_t>(n));
    return n;
  }
};

// Several buffers' worth of lines of different lengths.
std::string many_lines() {
  std::string text;
  for (std::int64_t n = 0; text.size() < (std::size_t{7} << 19); ++n) {
    text += "La suma w = " + std::to_string(n * n) + " cumple la condicion 1.\n";
  }
  return text;
}

TEST(DirectOutput, EachPieceIsOneSystemWrite) {
  const std::string text = many_lines();
  Pieces pieces;
  Output to_pieces(&pieces);
  to_pieces << text.c_str();
  ASSERT_TRUE(to_pieces.flush());
  ASSERT_GT(pieces.sizes.size(), 2u);

  TempFile file;
  const int descriptor = open(file.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  Output out = Output::to_descriptor(descriptor);
  const long long before = write_calls();
  if (before < 0) {
    close(descriptor);
    GTEST_SKIP() << "the system does not count write calls in /proc/self/io";
  }
  out << text.c_str();
  const bool flushed = out.flush();
  const long long calls = write_calls() - before;
  close(descriptor);
  ASSERT_TRUE(flushed) << out.error();
  EXPECT_EQ(calls, static_cast<long long>(pieces.sizes.size()));
  EXPECT_EQ(read_file(file.path()), text);
}

TEST(DirectOutput, WritesAtEachFlushAndNotBefore) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Output out = Output::to_descriptor(ends[1]);
  std::string seen;
  out << "SM = ";
  EXPECT_FALSE(child::read_some(ends[0], seen, 0)) << seen;
  EXPECT_TRUE(out.flush());
  EXPECT_TRUE(child::read_some(ends[0], seen, 1000));
  out << "\n" << std::int64_t{-17} << "\n";
  EXPECT_TRUE(out.flush());
  while (seen.size() < 10 && child::read_some(ends[0], seen, 1000)) {
  }
  EXPECT_EQ(seen, "SM = \n-17\n");
  close(ends[0]);
  close(ends[1]);
}

// Signals caught by on_user_signal.
std::atomic<int> signals_caught{0};

void on_user_signal(int) { ++signals_caught; }

// What keeps the system from taking a whole piece in one write.
struct Hindrance {
  const char* name;
  bool non_blocking;  // the descriptor answers EAGAIN when the pipe is full
  bool interrupted;   // signals, caught without SA_RESTART, hit the writer while it waits
};

TEST(DirectOutput, EverythingArrivesThroughShortAndInterruptedWrites) {
  const std::string text = many_lines();
  const Hindrance hindrances[] = {
      {"a non-blocking pipe", true, false},
      {"signals while the pipe is full", false, true},
  };
  for (const Hindrance& hindrance : hindrances) {
    SCOPED_TRACE(hindrance.name);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    if (hindrance.non_blocking) {
      ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    }
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = on_user_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous);
    signals_caught = 0;

    // A slow reader keeps the pipe full most of the time.
    std::string received;
    std::thread reader([&received, &ends] {
      char buffer[4096];
      ssize_t got = 0;
      while ((got = read(ends[0], buffer, sizeof buffer)) > 0) {
        received.append(buffer, static_cast<std::size_t>(got));
        usleep(20);
      }
    });
    std::atomic<bool> done{false};
    const pthread_t writer = pthread_self();
    std::thread interrupter([&done, &hindrance, writer] {
      while (hindrance.interrupted && !done) {
        pthread_kill(writer, SIGUSR1);
        usleep(100);
      }
    });

    Output out = Output::to_descriptor(ends[1]);
    out << text.c_str();
    const bool flushed = out.flush();
    done = true;
    // Every signal sent is handled before the join returns here.
    interrupter.join();
    close(ends[1]);
    reader.join();
    close(ends[0]);
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_TRUE(flushed) << out.error();
    if (hindrance.interrupted) {
      EXPECT_GT(signals_caught, 0);
    }
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text) << "the text arrived changed";
  }
}

}  // namespace
