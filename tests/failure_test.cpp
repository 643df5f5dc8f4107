// Standard output written with system calls: in process, whole through short and interrupted
// writes; and the whole programs, started with every signal at its default, when their output
// cannot be written or memory runs out: one line on standard error, exit status 1, whole lines on
// standard output, and no hang; and whole lines in a file when a signal ends them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include "support.h"

namespace {

// Long enough for the largest bound's first lines on a loaded machine; a hung
// program fails the test instead of stalling it.
constexpr auto kDeadline = std::chrono::seconds(30);

using child::read_file;

// One of the two programs, and how it is run at a small bound and at the largest.
struct Subject {
  const char* path;
  const char* memory_line;  // its whole line when memory runs out
  const char* write_error;  // the start of its line when a write fails
  // A small run: its argument (or none), standard input, and the golden file of its output.
  const char* small_argument;
  const char* small_input;
  const char* small_golden;
  // A run at the largest bound, whose output outgrows any pipe.
  const char* large_argument;
  const char* large_input;
  // The first line the large run writes, and one it writes once its scan is under way.
  const char* large_first_line;
  const char* large_early_line;
};

const Subject kSumprod = {
    SUMPROD_PROGRAM,
    "sumprod: no hay memoria suficiente para seguir con la busqueda.\n",
    "sumprod: no se pudo escribir la salida: ",
    nullptr,
    "100\n",
    SUMPROD_GOLDEN_DIR "/bound-100.out",
    nullptr,
    "2147483647\n",
    "Un profesor da al alumno S una suma w y al alumno P un producto v de nos numeros x,y ",
    "La suma w = 17 cumple la condicion 1.\n",
};

const Subject kMap = {
    SUMPROD_MAP_PROGRAM,
    "sumprod-mapa: no hay memoria suficiente para seguir con el mapa.\n",
    "sumprod-mapa: no se pudo escribir la salida: ",
    "6000",
    "",
    SUMPROD_GOLDEN_MAP_DIR "/limit-6000.out",
    "2147483647",
    "",
    "Mapa de las soluciones para cada SM desde 6 hasta 2147483647.\n",
    "x= 4\ty= 13\tw= 17\tv= 52\tdesde SM = 66\tpara siempre\n",
};

const Subject* const kSubjects[] = {&kSumprod, &kMap};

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

// A program started with every signal at its default, reading input on standard input and
// writing standard error to this test; in_child arranges the rest between fork and exec.
class Program {
 public:
  Program(const char* path, const char* argument, const std::string& input,
          const std::function<void()>& in_child)
      : deadline_(kDeadline) {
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
      child::exec_program(path, argument);
    }
    process_.adopt(pid);
    close(in[0]);
    close(err[1]);
    errors_ = err[0];
  }
  // The subject's small run, or its run at the largest bound.
  Program(const Subject& subject, bool large, const std::function<void()>& in_child)
      : Program(subject.path, large ? subject.large_argument : subject.small_argument,
                large ? subject.large_input : subject.small_input, in_child) {}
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

// Exit status 1 and nothing on standard error but the one line given, or one
// line starting with it when it does not end the line.
void expect_failure_with_one_line(const Outcome& outcome, const std::string& line) {
  ASSERT_TRUE(outcome.ended) << "still running after " << kDeadline.count() << " s";
  ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
  EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
  EXPECT_EQ(outcome.errors.substr(0, line.size()), line) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

// Standard output onto the file at path, opened afresh.
void output_to_file(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_TRUNC);
  dup2(file, 1);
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
    // The reader has gone before the program starts, and SIGPIPE is at its default: the program
    // itself must keep it from ending the run unexplained.
    {"a pipe without reader",
     [] {
       int ends[2];
       if (pipe(ends) != 0) _exit(126);
       close(ends[0]);
       dup2(ends[1], 1);
     },
     "quien leia la salida ya no la lee.\n"},
};

TEST(OutputFailure, FailsAtOnceWithOneLineOnStandardError) {
  for (const Subject* subject : kSubjects) {
    for (const Unwritable& where : kUnwritable) {
      for (const bool large : {false, true}) {
        SCOPED_TRACE(std::string(subject->path) + ", standard output to " + where.name +
                     (large ? ", largest bound" : ", small bound"));
        Program program(*subject, large, where.in_child);
        ASSERT_TRUE(program.started());
        expect_failure_with_one_line(program.finish(),
                                     std::string(subject->write_error) + where.why);
      }
    }
  }
}

TEST(OutputFailure, ReaderLeavingDuringTheRunEndsIt) {
  // As `sumprod | head` does: the first lines are read, then the pipe closes.
  for (const Subject* subject : kSubjects) {
    SCOPED_TRACE(subject->path);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Program program(*subject, true, [&ends] { dup2(ends[1], 1); });
    close(ends[1]);
    ASSERT_TRUE(program.started());
    std::string seen;
    while (seen.find(subject->large_early_line) == std::string::npos &&
           child::read_some(ends[0], seen, program.deadline().left())) {
    }
    close(ends[0]);
    EXPECT_NE(seen.find(subject->large_early_line), std::string::npos) << seen.substr(0, 200);
    expect_failure_with_one_line(program.finish(), std::string(subject->write_error) +
                                                       "quien leia la salida ya no la lee.\n");
  }
}

const char kFileTooLarge[] = "el archivo ha llegado al tamano maximo permitido.\n";

// Standard output onto the file at path, which may grow to `limit` bytes and no further.
std::function<void()> output_to_file_up_to(const std::string& path, rlim_t limit) {
  return [&path, limit] {
    output_to_file(path);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
  };
}

TEST(OutputFailure, FileSizeLimitLeavesWholeLines) {
  // Byte counts that fall in the middle of a line, just before the end of the prompt and just
  // after, where the map's first piece ends, and on a line's end.
  const std::string sumprod = read_file(kSumprod.small_golden);
  const std::size_t prompt_end = sumprod.find("SM = \n") + 5;
  const std::string map = read_file(kMap.small_golden);
  const std::size_t header_end = map.find("suma:\n") + 6;
  const std::size_t first_pair_end = map.find('\n', header_end) + 1;
  struct Limits {
    const Subject* subject;
    std::vector<std::size_t> limits;
  };
  const Limits cases[] = {
      {&kSumprod, {100, prompt_end, prompt_end + 1, prompt_end + 2, 1500, sumprod.size() - 3}},
      {&kMap, {30, header_end, header_end + 1, first_pair_end, map.size() - 3}},
  };
  for (const Limits& c : cases) {
    const std::string full = read_file(c.subject->small_golden);
    ASSERT_FALSE(full.empty());
    for (const std::size_t limit : c.limits) {
      SCOPED_TRACE(std::string(c.subject->path) + ", files up to " + std::to_string(limit) +
                   " bytes");
      TempFile out;
      Program program(*c.subject, false, output_to_file_up_to(out.path(), limit));
      ASSERT_TRUE(program.started());
      expect_failure_with_one_line(program.finish(),
                                   std::string(c.subject->write_error) + kFileTooLarge);
      const std::string written = read_file(out.path());
      EXPECT_LE(written.size(), limit);
      EXPECT_EQ(full.compare(0, written.size(), written), 0) << written;
      EXPECT_TRUE(written.empty() || written.back() == '\n') << written;
    }
  }
}

TEST(OutputFailure, FileSizeLimitReachedDuringTheLargestRunLeavesWholeLines) {
  // The console's pieces of a whole buffer, and the map's of a few lines.
  const std::pair<const Subject*, rlim_t> cases[] = {{&kSumprod, 1 << 21}, {&kMap, 1000}};
  for (const auto& [subject, limit] : cases) {
    SCOPED_TRACE(subject->path);
    TempFile out;
    Program program(*subject, true, output_to_file_up_to(out.path(), limit));
    ASSERT_TRUE(program.started());
    expect_failure_with_one_line(program.finish(),
                                 std::string(subject->write_error) + kFileTooLarge);
    const std::string written = read_file(out.path());
    EXPECT_LE(written.size(), limit);
    EXPECT_GT(written.size(), limit / 2);
    EXPECT_EQ(written.rfind(subject->large_first_line, 0), 0u);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
  }
}

TEST(OutputToAFile, IsTheGoldenOutput) {
  for (const Subject* subject : kSubjects) {
    SCOPED_TRACE(subject->path);
    TempFile out;
    Program program(*subject, false, [&out] { output_to_file(out.path()); });
    ASSERT_TRUE(program.started());
    const Outcome outcome = program.finish();
    ASSERT_TRUE(outcome.ended);
    ASSERT_TRUE(WIFEXITED(outcome.status));
    EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(read_file(out.path()), read_file(subject->small_golden));
  }
}

TEST(OutOfMemory, OneLineOnStandardErrorAndWholeLinesOnStandardOutput) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // The tables at the largest bound need about 128 MiB.
  for (const Subject* subject : kSubjects) {
    SCOPED_TRACE(subject->path);
    TempFile out;
    Program program(*subject, true, [&out] {
      output_to_file(out.path());
      const rlimit limit{96 << 20, 96 << 20};
      setrlimit(RLIMIT_AS, &limit);
    });
    ASSERT_TRUE(program.started());
    expect_failure_with_one_line(program.finish(), subject->memory_line);
    const std::string output = read_file(out.path());
    EXPECT_EQ(output.rfind(subject->large_first_line, 0), 0u);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
  }
}

// The largest address space the next test gives: linked with MPI's shared libraries, the map
// program needs about 11 MiB just to start.
#ifdef SUMPROD_MAP_LINKS_MPI
constexpr rlim_t kLargestLimit = rlim_t{16} << 20;
#else
constexpr rlim_t kLargestLimit = rlim_t{8} << 20;
#endif

TEST(OutOfMemory, EvenForTheOutputBufferOneLineAndNoAbort) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // Between the least address space a program can start in and a little more, its output
  // buffer (1 MiB) no longer fits. Every limit must give either the whole output or the memory
  // line, never an abort nor the words of a failed write.
  for (const Subject* subject : kSubjects) {
    const std::string golden = read_file(subject->small_golden);
    int short_of_memory = 0;
    bool loader_ran = false;
    for (rlim_t limit = rlim_t{2} << 20; limit <= kLargestLimit; limit += rlim_t{128} << 10) {
      SCOPED_TRACE(std::string(subject->path) + ", address space limited to " +
                   std::to_string(limit >> 10) + " KiB");
      TempFile out;
      Program program(*subject, false, [&out, limit] {
        output_to_file(out.path());
        const rlimit small{limit, limit};
        setrlimit(RLIMIT_AS, &small);
      });
      ASSERT_TRUE(program.started());
      const Outcome outcome = program.finish();
      ASSERT_TRUE(outcome.ended);
      // Below the least address space the dynamic loader itself runs in (a program linked with
      // many shared libraries has one of some MiB), the process dies before its first
      // instruction: the program never ran.
      if (!loader_ran && WIFSIGNALED(outcome.status)) continue;
      loader_ran = true;
      ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status);
      // Too little to load the C library: the program never ran.
      if (WEXITSTATUS(outcome.status) == 127) continue;
      const std::string output = read_file(out.path());
      if (WEXITSTATUS(outcome.status) == 0) {
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(output, golden);
      } else {
        expect_failure_with_one_line(outcome, subject->memory_line);
        EXPECT_TRUE(output.empty() || output.back() == '\n');
        ++short_of_memory;
      }
    }
    EXPECT_GT(short_of_memory, 0) << subject->path << ": no limit left it short of memory";
  }
}

// What a run with the given command line wrote on each stream, and how it ended.
struct Written {
  Outcome outcome;
  std::string output;
};

// Runs the command with every signal at its default and its address space limited to `limit`
// bytes (none when 0), input on standard input and standard output to a file; while it runs,
// during(its id, the file's path).
Written run_command(const std::vector<std::string>& command, rlim_t limit,
                    const std::string& input = "",
                    const std::function<void(pid_t, const std::string&)>& during = {}) {
  TempFile in;
  TempFile out;
  std::ofstream(in.path(), std::ios::binary) << input;
  int err[2];
  Written written;
  if (pipe2(err, O_CLOEXEC) != 0) return written;
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  child::Process process;
  const pid_t pid = fork();
  if (pid == 0) {
    child::reset_signals_and_core_size();
    const int input_file = open(in.path().c_str(), O_RDONLY);
    dup2(input_file, 0);
    output_to_file(out.path());
    dup2(err[1], 2);
    if (limit != 0) {
      const rlimit small{limit, limit};
      setrlimit(RLIMIT_AS, &small);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  process.adopt(pid);
  close(err[1]);
  if (pid > 0 && during) during(pid, out.path());
  const child::Deadline deadline(kDeadline);
  if (child::read_to_end(err[0], written.outcome.errors, deadline)) {
    written.outcome.ended = process.wait(deadline);
    written.outcome.status = process.status();
  }
  close(err[0]);
  written.output = read_file(out.path());
  return written;
}

TEST(OutOfMemory, EveryCommandLineGetsItsAnswerOrTheMemoryLine) {
#ifdef SUMPROD_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // From the least address space the program loads in up to where it has room for everything:
  // so short of memory, the C++ runtime has no exceptions in reserve, and anything that throws
  // aborts. Help, bad arguments and small questions alike must give their own answer or the
  // memory line, never an abort nor the words of a failed write.
  const char* const kMapMemory =
      "sumprod-mapa: no hay memoria suficiente para seguir con el mapa.\n";
  const char* const kExplicaMemory =
      "sumprod-explica: no hay memoria suficiente para seguir con la explicacion.\n";
  const struct {
    std::vector<std::string> command;
    const char* memory_line;
  } cases[] = {
      {{SUMPROD_MAP_PROGRAM, "--help"}, kMapMemory},
      {{SUMPROD_MAP_PROGRAM, "1"}, kMapMemory},
      {{SUMPROD_MAP_PROGRAM, "--estables", "100"}, kMapMemory},
      {{SUMPROD_EXPLICA_PROGRAM, "--help"}, kExplicaMemory},
      {{SUMPROD_EXPLICA_PROGRAM, "x"}, kExplicaMemory},
      {{SUMPROD_EXPLICA_PROGRAM, "100", "4", "13"}, kExplicaMemory},
  };
  constexpr rlim_t kKiB = 1024;
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& word : c.command) shown += word + " ";
    const Written answer = run_command(c.command, 0);
    ASSERT_TRUE(answer.outcome.ended && WIFEXITED(answer.outcome.status)) << shown;
    // The least limit it loads in, roughly, then every 16 KiB from a little below it.
    // Below that the loader fails (status 127), or cannot even run itself and the process dies
    // by a signal before the program's first instruction.
    rlim_t loads = 2048 * kKiB;
    for (;;) {
      const int status = run_command(c.command, loads).outcome.status;
      if (loads >= 16384 * kKiB || (WIFEXITED(status) && WEXITSTATUS(status) != 127)) break;
      loads += 128 * kKiB;
    }
    int short_of_memory = 0;
    for (rlim_t limit = loads - 128 * kKiB; limit <= loads + 1280 * kKiB; limit += 16 * kKiB) {
      SCOPED_TRACE(shown + "with the address space limited to " + std::to_string(limit / kKiB) +
                   " KiB");
      const Written run = run_command(c.command, limit);
      ASSERT_TRUE(run.outcome.ended);
      ASSERT_TRUE(WIFEXITED(run.outcome.status))
          << "ended by signal " << WTERMSIG(run.outcome.status) << ": " << run.outcome.errors;
      const int status = WEXITSTATUS(run.outcome.status);
      // Too little to load the C library: the program never ran.
      if (status == 127) continue;
      if (status == 1 && run.outcome.errors == c.memory_line) {
        ++short_of_memory;
        EXPECT_TRUE(run.output.empty() || run.output.back() == '\n');
        continue;
      }
      EXPECT_EQ(run.outcome.status, answer.outcome.status);
      EXPECT_EQ(run.outcome.errors, answer.outcome.errors);
      EXPECT_EQ(run.output, answer.output);
    }
    EXPECT_GT(short_of_memory, 0) << shown << ": no limit left it short of memory";
  }
}

// The size of the file at path, or -1.
long long file_size(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

TEST(EndingSignal, DuringAWriteToAFileLeavesWholeLines) {
  // Each signal is sent as soon as the file is seen growing past its first MiB, which is mostly
  // while a write copies: the kernel would stop that write at a page boundary, mid-line. The
  // explanation writes all the time, on one thread; the scan writes between blocks, with its
  // workers running.
  const struct {
    std::vector<std::string> command;
    const char* input;
    int runs;
  } cases[] = {
      {{SUMPROD_EXPLICA_PROGRAM, "--todo", "2147483647", "100000001"}, "", 12},
      {{SUMPROD_PROGRAM}, "2147483647\n", 3},
  };
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};
  for (const auto& c : cases) {
    for (int run = 0; run < c.runs; ++run) {
      const int number = signals[run % 4];
      SCOPED_TRACE(c.command[0] + ", run " + std::to_string(run) + ", signal " +
                   std::to_string(number));
      long long size_at_signal = -1;
      const Written written =
          run_command(c.command, 0, c.input, [&](pid_t pid, const std::string& path) {
            const child::Deadline deadline(kDeadline);
            long long seen = file_size(path);
            for (;;) {
              const long long now = file_size(path);
              if ((now > (1 << 20) && now != seen) || deadline.left() == 0) break;
              seen = now;
              usleep(100);
            }
            kill(pid, number);
            size_at_signal = seen;
          });
      ASSERT_TRUE(written.outcome.ended);
      ASSERT_TRUE(WIFSIGNALED(written.outcome.status)) << "status " << written.outcome.status;
      EXPECT_EQ(WTERMSIG(written.outcome.status), number);
      ASSERT_GT(static_cast<long long>(written.output.size()), size_at_signal);
      EXPECT_EQ(written.output.back(), '\n') << "cut short at " << written.output.size();
    }
  }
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
  LimitedSink pieces;
  Output to_pieces(&pieces);
  to_pieces << text.c_str();
  ASSERT_TRUE(to_pieces.flush());
  ASSERT_GT(pieces.writes.size(), 2u);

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
  EXPECT_EQ(calls, static_cast<long long>(pieces.writes.size()));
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
