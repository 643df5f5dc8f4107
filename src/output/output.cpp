// Buffered writes to standard output or a stream buffer, and their failures told in Spanish.
#include "output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "windows_api.h"

#ifdef _WIN32
#include <cstdlib>
#else
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace {

#ifdef _WIN32

// Old consoles take a single write from a 64 KiB heap shared with everything else they hold.
constexpr std::size_t kConsolePart = std::size_t{16} << 10;

// The errno that says what WriteFile's error code says.
int errno_from_windows(DWORD error) {
  switch (error) {
    // A pipe whose reading end has been closed, as Windows and Wine say it in different ways.
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

// Writes length bytes to the handle in parts of at most `most` bytes; 0, or an errno.
int write_all(HANDLE handle, const char* text, std::size_t length, std::size_t most) {
  while (length > 0) {
    const auto part = static_cast<DWORD>(std::min(length, most));
    DWORD wrote = 0;
    if (!WriteFile(handle, text, part, &wrote, nullptr)) return errno_from_windows(GetLastError());
    // Nothing taken and no error: trying again would never end.
    if (wrote == 0) return EIO;
    text += wrote;
    length -= wrote;
  }
  return 0;
}

#else

// Writes length bytes to the descriptor in one write(2), and again only for what the system did
// not take (a signal, a full pipe left non-blocking); 0, or the errno of the failure.
int write_all(int descriptor, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t wrote = write(descriptor, text, length);
    if (wrote > 0) {
      text += wrote;
      length -= static_cast<std::size_t>(wrote);
    } else if (wrote == 0) {
      // Nothing taken and no error: trying again would never end.
      return EIO;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Whoever opened the descriptor made it non-blocking: wait until it takes more.
      pollfd ready{descriptor, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Signals that end the process by default without a core dump, the ones a user or another
// program sends to stop it. One that arrives while a write(2) to a regular file copies would cut
// that write short at a page boundary, in the middle of a line; so, while the program writes to a
// file, each of them waits for the write under way to end, then ends the process as it would have.
// SIGPIPE and SIGXFSZ are ignored instead, and a signal that dumps core finishes the write anyway.
const int kDeferredSignals[] = {
    SIGHUP,  SIGINT,    SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
#ifdef __linux__
    SIGPOLL, SIGSTKFLT, SIGPWR,
#endif
};

// A signal that came during a write, or 0; and whether a write is under way. Both lock-free, for
// the handler; the handler and the writer each set one and then read the other, so at least one
// of them sees both and ends the process, never in the middle of the write.
std::atomic<int> pending_signal{0};
std::atomic<bool> writing{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void end_after_the_write(int signal_number) {
  pending_signal.store(signal_number);
  if (!writing.load()) end_by_signal(signal_number);
}

// From now on each deferred signal left at its default waits for a write under way; one the
// parent set to be ignored, or that the program handles, stays as it is.
void defer_ending_signals() {
  struct sigaction deferring {};
  deferring.sa_handler = end_after_the_write;
  sigemptyset(&deferring.sa_mask);
  deferring.sa_flags = SA_RESTART;
  auto take = [&deferring](int number) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    sigaction(number, &deferring, nullptr);
  };
  for (const int number : kDeferredSignals) take(number);
#ifdef SIGRTMIN
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) take(number);
#endif
}

// Whether the descriptor is open on a regular file.
bool regular_file(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// Writes as write_all does, with the deferred signals held back until the write has ended.
int write_all_whole(int descriptor, const char* text, std::size_t length) {
  writing.store(true);
  int error = 0;
  if (pending_signal.load() == 0) error = write_all(descriptor, text, length);
  writing.store(false);
  if (const int number = pending_signal.load()) end_by_signal(number);
  return error;
}

#endif

// The words, after "no se pudo escribir la salida: ", that say why a write failed with error; null
// for an error without words of the program's own. A closed descriptor and a broken pipe mean
// something of their own for standard output; every other error reads as anywhere else.
const char* write_error_words(int error) {
  switch (error) {
    case EBADF:
      return "la salida estandar esta cerrada";
    case EPIPE:
      return "quien leia la salida ya no la lee";
    default:
      return system_error_words(error);
  }
}

// One line on standard error, long enough for any program's name this project gives.
struct FailureLine {
  char text[256];
};

// The line that says, headed by program, why a write failed with error.
FailureLine write_failure_line(int error, const char* program) {
  FailureLine line;
  if (const char* why = write_error_words(error)) {
    std::snprintf(line.text, sizeof line.text, "%s: no se pudo escribir la salida: %s.\n", program,
                  why);
  } else {
    // The system's own text would be in its language, not the program's.
    std::snprintf(line.text, sizeof line.text,
                  "%s: no se pudo escribir la salida: error del sistema %d.\n", program, error);
  }
  return line;
}

// Why the stream buffer's last write or flush failed, as far as errno says.
int sink_error() {
  const int error = errno != 0 ? errno : EIO;
#ifdef _WIN32
  // The C runtime calls a pipe whose reader has gone EINVAL; the system's own code says more.
  if (error == EINVAL && errno_from_windows(_doserrno) == EPIPE) return EPIPE;
#endif
  return error;
}

}  // namespace

#ifndef _WIN32
void end_by_signal(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
  // Inside its handler the signal is blocked; letting it through delivers it here.
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}
#endif

Output::Output(std::streambuf* sink)
    : sink_(sink), buffer_(static_cast<char*>(std::malloc(kCapacity))) {
  if (!buffer_) throw std::bad_alloc();
}

Output::Output(std::intptr_t destination) noexcept
    : destination_(destination), buffer_(static_cast<char*>(std::malloc(kCapacity))) {
  // Without a buffer nothing is ever written: the program stops at its first flush.
  if (!buffer_) out_of_memory_ = true;
#ifdef _WIN32
  // Standard output is text on Windows: lines end in CR LF there, as the C runtime's text mode
  // would write them.
  crlf_ = true;
  DWORD mode = 0;
  console_ = GetConsoleMode(reinterpret_cast<HANDLE>(destination), &mode) != 0;
#else
  const int descriptor = static_cast<int>(destination);
  regular_file_ = regular_file(descriptor);
  const int flags = fcntl(descriptor, F_GETFL);
  appending_ = flags != -1 && (flags & O_APPEND) != 0;
#endif
}

Output Output::to_standard_output() noexcept {
#ifdef _WIN32
  return to_file(reinterpret_cast<std::intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE)));
#else
  return to_file(std::intptr_t{STDOUT_FILENO});
#endif
}

Output Output::to_file(std::intptr_t destination) noexcept {
#ifndef _WIN32
  // Both signals would end the program in the middle of a write, with no word of why.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
  // Only for a file: a pipe or a terminal may wait for its reader for ever, and the signal must
  // end the program meanwhile. Signals already held back stay as they are.
  if (regular_file(static_cast<int>(destination))) defer_ending_signals();
#endif
  return Output(destination);
}

#ifndef _WIN32
Output Output::to_descriptor(int descriptor) noexcept { return Output(std::intptr_t{descriptor}); }
#endif

std::size_t Output::whole_lines() const {
  std::size_t length = used_;
  while (length > 0 && buffer_.get()[length - 1] != '\n') --length;
  return length;
}

void Output::append(const char* text, std::size_t length) {
  // After a failure nothing more is written, so nothing more is kept either.
  if (failed()) return;
  position_ += static_cast<std::int64_t>(length);
  while (length > 0) {
    if (used_ == kCapacity) make_room();
    const std::size_t part = std::min(length, kCapacity - used_);
    std::memcpy(buffer_.get() + used_, text, part);
    used_ += part;
    text += part;
    length -= part;
  }
}

char* Output::room(std::size_t most) {
  if (failed() || crlf_ || most > 4096) return nullptr;
  // Whole lines go out until the room is there; a buffer holding one
  // unfinished line longer than the rest is sent as it is.
  if (kCapacity - used_ < most) make_room();
  if (failed() || kCapacity - used_ < most) return nullptr;
  return buffer_.get() + used_;
}

Output& Output::put(const char* text, std::size_t length) {
  if (!crlf_) {
    append(text, length);
    return *this;
  }
  while (length > 0) {
    const auto* end = static_cast<const char*>(std::memchr(text, '\n', length));
    if (end == nullptr) {
      append(text, length);
      break;
    }
    const auto part = static_cast<std::size_t>(end - text);
    append(text, part);
    append("\r\n", 2);
    text += part + 1;
    length -= part + 1;
  }
  return *this;
}

int Output::send(const char* text, std::size_t length) {
  if (sink_ == nullptr) {
#ifdef _WIN32
    return write_all(reinterpret_cast<HANDLE>(destination_), text, length,
                     console_ ? kConsolePart : length);
#else
    const std::size_t fits = within_file_size_limit(text, length);
    const int error = regular_file_ ? write_all_whole(static_cast<int>(destination_), text, fits)
                                    : write_all(static_cast<int>(destination_), text, fits);
    return error == 0 && fits < length ? EFBIG : error;
#endif
  }
  errno = 0;
  const auto wanted = static_cast<std::streamsize>(length);
  return sink_->sputn(text, wanted) == wanted ? 0 : sink_error();
}

#ifndef _WIN32
std::size_t Output::within_file_size_limit(const char* text, std::size_t length) const {
  if (!regular_file_ || length == 0) return length;
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return length;
  // Appended text goes to the end of the file wherever the offset stands.
  off_t at = -1;
  if (appending_) {
    struct stat status {};
    if (fstat(static_cast<int>(destination_), &status) == 0) at = status.st_size;
  } else {
    at = lseek(static_cast<int>(destination_), 0, SEEK_CUR);
  }
  if (at < 0) return length;
  const auto offset = static_cast<std::uint64_t>(at);
  const std::uint64_t room = limit.rlim_cur > offset ? limit.rlim_cur - offset : 0;
  // An unfinished line (only the prompt is flushed so) needs room for its line break too.
  if (length < room || (length == room && text[length - 1] == '\n')) return length;
  auto whole = static_cast<std::size_t>(std::min<std::uint64_t>(room, length));
  while (whole > 0 && text[whole - 1] != '\n') --whole;
  return whole;
}
#endif

void Output::write_out(std::size_t length) {
  if (length == 0) return;
  if (!failed()) error_ = send(buffer_.get(), length);
  // After a failure the text is dropped: nothing more is written.
  std::memmove(buffer_.get(), buffer_.get() + length, used_ - length);
  used_ -= length;
}

void Output::make_room() {
  // A single line longer than the buffer has to go out unfinished.
  const std::size_t lines = whole_lines();
  write_out(lines > 0 ? lines : used_);
}

bool Output::flush() {
  write_out(used_);
  // System writes are not buffered on the way: only a stream buffer has anything to flush.
  if (!failed() && sink_ != nullptr) {
    errno = 0;
    if (sink_->pubsync() != 0) error_ = sink_error();
  }
  return !failed();
}

void Output::flush_whole_lines() {
  used_ = whole_lines();
  flush();
}

void Output::stop_for_lack_of_memory() {
  flush_whole_lines();
  out_of_memory_ = true;
}

void Output::report_failure(const char* program, const char* task, std::FILE* to) const {
  // On the stack and in one write, so that the line is whole even when memory is gone.
  FailureLine line;
  if (out_of_memory_) {
    std::snprintf(line.text, sizeof line.text,
                  "%s: no hay memoria suficiente para seguir con %s.\n", program, task);
  } else {
    line = write_failure_line(error_, program);
  }
  std::fputs(line.text, to);
}

const char* system_error_words(int error) {
  switch (error) {
    case ENOSPC:
      return "no queda espacio en el dispositivo";
    case EFBIG:
      return "el archivo ha llegado al tamano maximo permitido";
#ifdef EDQUOT
    case EDQUOT:
      return "se ha agotado la cuota de disco";
#endif
    case EIO:
      return "error de entrada/salida";
    case ENOENT:
      return "no existe el archivo o la carpeta";
    case EACCES:
      return "permiso denegado";
    case EPERM:
      return "operacion no permitida";
    case EISDIR:
      return "es una carpeta";
    case ENOTDIR:
      return "una parte de la ruta no es una carpeta";
    case EROFS:
      return "el sistema de archivos es de solo lectura";
    case ENAMETOOLONG:
      return "el nombre es demasiado largo";
    case ELOOP:
      return "hay demasiados enlaces simbolicos en la ruta";
    case EEXIST:
      return "el archivo ya existe";
    case EMFILE:
      return "el programa tiene demasiados archivos abiertos";
    case ENFILE:
      return "el sistema tiene demasiados archivos abiertos";
    case ENOMEM:
      return "no hay memoria suficiente";
    case EBUSY:
      return "el dispositivo o el recurso esta ocupado";
    case ENXIO:
      return "no existe el dispositivo o la direccion";
    case ENODEV:
      return "el dispositivo no lo admite";
    case EXDEV:
      return "no se puede mover de un sistema de archivos a otro";
    case ENOLCK:
      return "el sistema no admite mas cerrojos";
    case ETXTBSY:
      return "el archivo esta en uso";
    default:
      return nullptr;
  }
}

std::string system_error_text(int error) {
  if (const char* words = system_error_words(error)) return words;
  // The system's own text would be in its language, not the program's.
  return "error del sistema " + std::to_string(error);
}

std::string describe_write_error(int error, const char* program) {
  return write_failure_line(error, program).text;
}
