// Test helper: child processes of a test, started clean, read and waited for with deadlines, and
// never left running behind it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace child {

// A moment some time ahead.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds from_now)
      : at_(std::chrono::steady_clock::now() + from_now) {}

  // Milliseconds left, 0 once it has passed.
  int left() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        at_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }

 private:
  std::chrono::steady_clock::time_point at_;
};

// Between fork and exec. The test runner may have left signals ignored or blocked, and both
// survive exec: every child starts from the defaults, and a signal that dumps core leaves no
// file behind.
inline void reset_signals_and_core_size() {
  for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

// Replaces the child with the program at path, run with the one argument given or with none.
[[noreturn]] inline void exec_program(const char* path, const char* argument = nullptr) {
  execl(path, path, argument, static_cast<char*>(nullptr));
  _exit(127);
}

// Replaces the child with the program at path, run with the arguments given.
[[noreturn]] inline void exec_program(const char* path, const std::vector<std::string>& arguments) {
  std::vector<char*> argv = {const_cast<char*>(path)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(path, argv.data());
  _exit(127);
}

// The whole file at path; empty when there is none.
inline std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Appends what the descriptor gives within timeout_ms; false at its end, on an error, or when
// nothing came in time.
inline bool read_some(int descriptor, std::string& into, int timeout_ms) {
  pollfd p{descriptor, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(descriptor, buffer, sizeof buffer);
  if (got <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// Reads the descriptor until its end or the deadline; true when the end came first.
inline bool read_to_end(int descriptor, std::string& into, const Deadline& deadline) {
  for (;;) {
    pollfd p{descriptor, POLLIN, 0};
    if (poll(&p, 1, deadline.left()) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got <= 0) return got == 0;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

// A child process, by its id; killed and reaped if the test has not seen it end.
class Process {
 public:
  Process() = default;
  ~Process() { kill_and_reap(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Takes charge of the child that fork (or forkpty) returned; a failed fork gives -1.
  void adopt(pid_t pid) { pid_ = pid; }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Whether it has not ended yet; reaps it once it has.
  bool running() {
    if (pid_ <= 0) return false;
    if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
  }

  // Waits for the end until the deadline; true when it came.
  bool wait(const Deadline& deadline) {
    for (;;) {
      if (!running()) return reaped_;
      if (deadline.left() == 0) return false;
      usleep(1000);
    }
  }

  // Ends it at once, unless it has ended already.
  void kill_and_reap() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
  }

  // The wait status, once it has ended.
  int status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// A child on the slave side of a fresh pseudo-terminal, which the test reads and types into
// through master(); the child is ended before the terminal is closed, since closing it first
// would send the child a hangup.
class OnTerminal {
 public:
  // Runs in_child in the child, with the signals and core size reset; it must exec or exit. A
  // terminal 0 columns wide keeps the system's default size.
  template <typename InChild>
  OnTerminal(unsigned short columns, InChild in_child) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    const pid_t pid = forkpty(&master_, nullptr, nullptr, columns > 0 ? &size : nullptr);
    if (pid == 0) {
      reset_signals_and_core_size();
      in_child();
      _exit(127);
    }
    process_.adopt(pid);
  }
  ~OnTerminal() {
    process_.kill_and_reap();
    if (master_ >= 0) close(master_);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

  int master() const { return master_; }
  Process& process() { return process_; }
  const Process& process() const { return process_; }

 private:
  int master_ = -1;
  Process process_;
};

// What a run came to.
struct Outcome {
  bool ended = false;  // before the deadline
  int status = 0;      // as waitpid gives it
  std::string output;  // standard output, unless the child sent it elsewhere
  std::string errors;  // standard error
};

// Runs the program at path with the arguments, its standard output and error through pipes read
// side by side (so neither fills while the other is read), until it ends or the deadline passes,
// when it is killed. in_child runs in the child after the pipes are in place and before exec: it
// may limit the child, change its environment or send its output elsewhere.
inline Outcome run(const char* path, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds patience, const std::function<void()>& in_child = {}) {
  Outcome outcome;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return outcome;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return outcome;
  }
  Process process;
  const pid_t pid = fork();
  if (pid == 0) {
    reset_signals_and_core_size();
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (in_child) in_child();
    exec_program(path, arguments);
  }
  process.adopt(pid);
  close(out[1]);
  close(err[1]);
  const Deadline deadline(patience);
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.output, &outcome.errors};
  int open_ends = pid > 0 ? 2 : 0;
  while (open_ends > 0 && deadline.left() > 0) {
    if (poll(ends, 2, deadline.left()) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (ends[k].fd < 0 || ends[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[k]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ends[k].fd = -1;
        --open_ends;
      }
    }
  }
  if (open_ends == 0 && pid > 0) {
    outcome.ended = process.wait(deadline);
    outcome.status = process.status();
  }
  close(out[0]);
  close(err[0]);
  return outcome;
}

}  // namespace child
