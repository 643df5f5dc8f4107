// The checkpoint of a run of the puzzle without a bound: a small state replaced whole, the records
// of the items found added to a file beside it, and the lock on that file.
#include "checkpoint.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments.h"
#include "output.h"
#include "output_file.h"
#include "windows_api.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char kHeading[] = "sumprod-mapa: punto de continuacion";
constexpr std::size_t kHeadingLength = sizeof kHeading - 1;
// Past this, the records added go to the disk without waiting for the next save.
constexpr std::size_t kPendingMost = std::size_t{1} << 20;

// FNV-1a, 64 bits: any change of a byte, and nearly any of several, changes it. Carried on from
// one piece to the next, so that the records' sum grows with them.
constexpr std::uint64_t kChecksumStart = 14695981039346656037ull;
std::uint64_t checksum(std::string_view text, std::uint64_t hash = kChecksumStart) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

// The system calls, the same on both systems. Every descriptor is closed when a program is run
// from this one, and on Windows no file is opened as text.
#ifdef _WIN32
constexpr int kNoFollow = 0;
constexpr int kNonBlocking = 0;
using FileStatus = struct _stat64;

int open_file(const std::string& path, int flags) {
  return _open(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int close_file(int file) { return _close(file); }
int file_status(const std::string& path, FileStatus& status) {
  return _stat64(path.c_str(), &status);
}
int file_status(int file, FileStatus& status) { return _fstat64(file, &status); }
long long read_at(int file, char* into, std::size_t most, std::int64_t offset) {
  if (_lseeki64(file, offset, SEEK_SET) < 0) return -1;
  return _read(file, into, static_cast<unsigned>(std::min<std::size_t>(most, INT_MAX)));
}
long long write_at(int file, const char* text, std::size_t length, std::int64_t offset) {
  if (_lseeki64(file, offset, SEEK_SET) < 0) return -1;
  return _write(file, text, static_cast<unsigned>(std::min<std::size_t>(length, INT_MAX)));
}
bool sync_file(int file) { return _commit(file) == 0; }
bool truncate_file(int file, std::int64_t length) {
  const errno_t error = _chsize_s(file, length);
  errno = error;
  return error == 0;
}

// One byte far past any end the file reaches, so that locking it keeps no read or write of the
// file from this run.
enum class Lock { taken, held, failed };
Lock lock_file(int file) {
  OVERLAPPED where{};
  where.Offset = 0xFFFFFFFEu;
  where.OffsetHigh = 0x7FFFFFFFu;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file));
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
    return Lock::taken;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Lock::held;
  errno = errno_of_windows_error(error);
  return Lock::failed;
}

bool replace_file(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  errno = errno_of_windows_error(GetLastError());
  return false;
}
bool is_regular(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFREG; }
const char* kind_of(const FileStatus& status) {
  return (status.st_mode & _S_IFMT) == _S_IFDIR ? "una carpeta" : "un dispositivo";
}
#else
constexpr int kNoFollow = O_NOFOLLOW;
constexpr int kNonBlocking = O_NONBLOCK;
using FileStatus = struct stat;

int open_file(const std::string& path, int flags) {
  int file = -1;
  do {
    file = open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (file < 0 && errno == EINTR);
  return file;
}
int close_file(int file) { return close(file); }
int file_status(const std::string& path, FileStatus& status) { return stat(path.c_str(), &status); }
int file_status(int file, FileStatus& status) { return fstat(file, &status); }
long long read_at(int file, char* into, std::size_t most, std::int64_t offset) {
  ssize_t got = 0;
  do {
    got = pread(file, into, most, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}
long long write_at(int file, const char* text, std::size_t length, std::int64_t offset) {
  ssize_t wrote = 0;
  do {
    wrote = pwrite(file, text, length, offset);
  } while (wrote < 0 && errno == EINTR);
  return wrote;
}
bool sync_file(int file) { return fsync(file) == 0; }
bool truncate_file(int file, std::int64_t length) { return ftruncate(file, length) == 0; }

// flock's lock belongs to the open file, not to the process's other descriptors of it, and goes
// when the run ends in any way, SIGKILL included: a dead run never blocks a later one.
enum class Lock { taken, held, failed };
Lock lock_file(int file) {
  int result = 0;
  do {
    result = flock(file, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Lock::taken;
  return errno == EWOULDBLOCK ? Lock::held : Lock::failed;
}

bool replace_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
bool is_regular(const FileStatus& status) { return S_ISREG(status.st_mode); }
const char* kind_of(const FileStatus& status) {
  if (S_ISDIR(status.st_mode)) return "una carpeta";
  if (S_ISFIFO(status.st_mode)) return "una tuberia con nombre";
  if (S_ISSOCK(status.st_mode)) return "un socket";
  if (S_ISLNK(status.st_mode)) return "un enlace simbolico";
  return "un dispositivo";
}

// The file that path leads to through symbolic links, the last of them when it leads nowhere
// yet: the checkpoint is written there, and the links stay as they are.
bool follow_links(const std::string& path, std::string& target) {
  target = path;
  // As many links in a row as the system itself follows.
  for (int links = 0; links < 40; ++links) {
    FileStatus status{};
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    std::vector<char> to(static_cast<std::size_t>(std::max<off_t>(status.st_size, PATH_MAX)) + 1);
    const ssize_t length = readlink(target.c_str(), to.data(), to.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == to.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(to.data(), static_cast<std::size_t>(length));
    const std::size_t slash = target.rfind('/');
    target = next.empty() || next[0] == '/' || slash == std::string::npos
                 ? next
                 : target.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return false;
}
#endif

// Writes all of text at offset; false with errno set when the system refused.
bool write_all_at(int file, std::string_view text, std::int64_t offset) {
  while (!text.empty()) {
    const long long wrote = write_at(file, text.data(), text.size(), offset);
    if (wrote < 0) return false;
    if (wrote == 0) {
      errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
    offset += wrote;
  }
  return true;
}

// Reads lines of a file from an offset up to an end (or to the file's end), a buffer at a time,
// carrying the checksum of what it hands out.
class LineReader {
 public:
  explicit LineReader(int file, std::int64_t end = -1) : file_(file), end_(end), buffer_(1 << 16) {}

  // The next line, without its '\n', when it is of at most `most` bytes and ends with '\n'.
  bool line(std::string_view& text, std::size_t most) {
    for (;;) {
      const char* start = buffer_.data() + first_;
      const std::size_t held = last_ - first_;
      if (const void* end = std::memchr(start, '\n', held)) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
        if (length > most) return false;
        text = std::string_view(start, length);
        checksum_ = checksum(std::string_view(start, length + 1), checksum_);
        first_ += length + 1;
        handed_ += static_cast<std::int64_t>(length + 1);
        return true;
      }
      if (held > most || !fill()) return false;
    }
  }
  // Whether every byte up to the end has been handed out.
  bool at_end() { return first_ == last_ && !fill() && error_ == 0; }

  int error() const { return error_; }
  std::uint64_t checksum_so_far() const { return checksum_; }
  std::int64_t handed() const { return handed_; }

 private:
  // Reads more after what is held; false at the end or on an error.
  bool fill() {
    if (first_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + first_, last_ - first_);
      last_ -= first_;
      first_ = 0;
    }
    std::size_t room = buffer_.size() - last_;
    if (end_ >= 0) room = std::min<std::size_t>(room, static_cast<std::size_t>(end_ - offset_));
    if (room == 0) return false;
    const long long got = read_at(file_, buffer_.data() + last_, room, offset_);
    if (got < 0) error_ = errno;
    if (got <= 0) return false;
    last_ += static_cast<std::size_t>(got);
    offset_ += got;
    return true;
  }

  int file_;
  std::int64_t end_;
  std::int64_t offset_ = 0;
  std::vector<char> buffer_;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
  std::int64_t handed_ = 0;
  std::uint64_t checksum_ = kChecksumStart;
  int error_ = 0;
};

// A decimal number of at most 18 digits (so that it fits), the whole of text.
bool read_number(std::string_view text, std::int64_t& value) {
  const std::size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits == 0 || digits > 18) return false;
  const std::from_chars_result result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// "label" and then a number, a line of its own.
bool read_field(LineReader& reader, std::string_view label, std::int64_t& value) {
  std::string_view line;
  return reader.line(line, 64) && line.substr(0, label.size()) == label &&
         read_number(line.substr(label.size()), value) && value >= 0;
}

// "label" and then 16 hex digits, a line of its own.
bool read_checksum(LineReader& reader, std::string_view label, std::uint64_t& value) {
  std::string_view line;
  if (!reader.line(line, 64) || line.substr(0, label.size()) != label) return false;
  line.remove_prefix(label.size());
  if (line.size() != 16) return false;
  for (const char c : line) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return std::from_chars(line.data(), line.data() + line.size(), value, 16).ec == std::errc();
}

// Some numbers apart by single spaces, the whole of text.
template <std::size_t count>
bool read_numbers(std::string_view text, std::int64_t (&values)[count]) {
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t space = k + 1 < count ? text.find(' ') : text.size();
    if (space == std::string_view::npos || !read_number(text.substr(0, space), values[k])) {
      return false;
    }
    text.remove_prefix(std::min(text.size(), space + 1));
  }
  return true;
}

// A file's name, whole but for names no system allows, so that its end (".nuevo", ".elementos")
// shows.
std::string shown(const std::string& path) { return "'" + shown_argument(path, 1000) + "'"; }

std::string cannot_read(const std::string& path, int error) {
  return "no se puede leer el archivo de continuacion " + shown(path) + ": " +
         system_error_text(error);
}

std::string cannot_save(const std::string& file, int error) {
  return "no se puede guardar el punto de continuacion en " + shown(file) + ": " +
         system_error_text(error);
}

// A file beside the checkpoint that open() with O_NOFOLLOW refused: a symbolic link there is told
// as such.
std::string cannot_save_beside(const std::string& file, int error) {
#ifndef _WIN32
  FileStatus status{};
  if (error == ELOOP && lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    return "no se puede guardar el punto de continuacion en " + shown(file) +
           ": es un enlace simbolico, que este programa no sigue ni borra: borralo o elige otro "
           "archivo";
  }
#endif
  return cannot_save(file, error);
}

// Whether the first bytes of a file of records are what records look like: digits, minus signs,
// spaces and line ends.
bool looks_like_records(int file) {
  char start[64];
  const long long got = read_at(file, start, sizeof start, 0);
  if (got < 0) return false;
  return std::all_of(start, start + got, [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ' ' || c == '\n';
  });
}

}  // namespace

Checkpoint::Checkpoint(std::string path) : path_(std::move(path)) {}

Checkpoint::~Checkpoint() {
  if (records_file_ >= 0) close_file(records_file_);
}

Checkpoint::Start Checkpoint::take(const std::string& question, std::int64_t first_sum,
                                   std::string& error) {
  state_ = CheckpointState{};
  state_.question = question;
  state_.next_sum = first_sum;
  state_.records_checksum = kChecksumStart;
  // A device, a named pipe or a folder is refused before it is opened: reading /dev/zero would
  // never end, opening a pipe would wait for a writer.
  FileStatus status{};
  if (file_status(path_, status) == 0) {
    if (!is_regular(status)) {
      error = "el archivo de continuacion " + shown(path_) + " no es un archivo normal, sino " +
              kind_of(status) + ": elige otro archivo";
      return Start::refused;
    }
  } else if (errno != ENOENT) {
    error = cannot_read(path_, errno);
    return Start::failed;
  }
#ifdef _WIN32
  target_ = path_;
#else
  if (!follow_links(path_, target_)) {
    error = cannot_read(path_, errno);
    return Start::failed;
  }
#endif
  records_ = target_ + ".elementos";
  temporary_ = target_ + ".nuevo";

  records_file_ = open_file(records_, O_RDWR | O_CREAT | kNoFollow | kNonBlocking);
  if (records_file_ < 0) {
    error = cannot_save_beside(records_, errno);
    return Start::failed;
  }
  if (file_status(records_file_, status) != 0 || !is_regular(status)) {
    error = "no se puede guardar el punto de continuacion en " + shown(records_) +
            ": no es un archivo normal, sino " + kind_of(status) + ": elige otro archivo";
    return Start::failed;
  }
  switch (lock_file(records_file_)) {
    case Lock::taken:
      break;
    case Lock::held:
      error = "otra ejecucion esta usando el archivo de continuacion " + shown(path_) +
              ": espera a que acabe, o elige otro archivo";
      return Start::failed;
    case Lock::failed:
      error = "no se puede reservar el archivo de continuacion " + shown(path_) + " en " +
              shown(records_) + ": " + system_error_text(errno);
      return Start::failed;
  }

  const int file = open_file(target_, O_RDONLY | kNoFollow | kNonBlocking);
  if (file < 0 && errno == ENOENT) {
    // A run starts afresh: the records file is emptied then, but only when it holds records or
    // nothing, not a file of someone else's under that name.
    if (!looks_like_records(records_file_)) {
      error = "el archivo " + shown(records_) +
              " ya existe y no es de un punto de continuacion: borralo o elige otro archivo";
      return Start::failed;
    }
    return Start::fresh;
  }
  if (file < 0) {
    error = cannot_read(path_, errno);
    return Start::failed;
  }
  if (file_status(file, status) != 0 || !is_regular(status)) {
    close_file(file);
    error = "el archivo de continuacion " + shown(path_) + " no es un archivo normal, sino " +
            kind_of(status) + ": elige otro archivo";
    return Start::refused;
  }
  // The reader stops at the first line that is not where a checkpoint has it: a large file of
  // another kind is not read whole.
  LineReader reader(file);
  std::string_view line;
  std::string other_question;
  std::int64_t summary_lines = 0;
  bool whole = reader.line(line, kHeadingLength) && line == kHeading && reader.line(line, 4096) &&
               line.substr(0, 10) == "pregunta: ";
  if (whole) other_question = std::string(line.substr(10));
  whole = whole && read_field(reader, "hasta: ", state_.next_sum) &&
          read_field(reader, "elementos: ", state_.records) &&
          read_field(reader, "bytes: ", state_.bytes) &&
          read_checksum(reader, "suma de los elementos: ", state_.records_checksum) &&
          read_field(reader, "resumen: ", summary_lines);
  for (std::int64_t k = 0; whole && k < summary_lines; ++k) {
    std::int64_t numbers[3];
    whole = reader.line(line, 64) && read_numbers(line, numbers) && numbers[0] >= 0 &&
            numbers[0] <= 18 && numbers[1] >= 0 && numbers[2] > 0 &&
            state_.summary[static_cast<int>(numbers[0])].emplace(numbers[1], numbers[2]).second;
  }
  const std::uint64_t sum = reader.checksum_so_far();
  std::uint64_t written_sum = 0;
  whole = whole && read_checksum(reader, "suma: ", written_sum) && written_sum == sum &&
          reader.at_end();
  const int read_error = reader.error();
  close_file(file);
  if (read_error != 0) {
    error = cannot_read(path_, read_error);
    return Start::failed;
  }
  if (!whole) {
    error = damaged();
    return Start::refused;
  }
  if (other_question != question) {
    error = "el archivo de continuacion " + shown(path_) + " es de otra pregunta (" +
            other_question + "), no de esta (" + question +
            "): elige otro archivo, o repite aquella";
    return Start::refused;
  }
  return Start::resumed;
}

std::string Checkpoint::damaged() const {
  return "el archivo de continuacion " + shown(path_) +
         " esta estropeado (cortado, alterado o de otro programa): borralo para empezar de nuevo";
}

Checkpoint::Records Checkpoint::read_records(
    const std::function<bool(std::int64_t, std::int64_t)>& visit, std::string& error) {
  LineReader reader(records_file_, state_.bytes);
  std::string_view line;
  std::int64_t records = 0;
  std::int64_t numbers[2];
  bool fit = true;
  while (fit && reader.line(line, 48)) {
    fit = read_numbers(line, numbers) && visit(numbers[0], numbers[1]);
    ++records;
  }
  if (reader.error() != 0) {
    error = "no se puede leer " + shown(records_) + ", parte del archivo de continuacion " +
            shown(path_) + ": " + system_error_text(reader.error());
    return Records::unreadable;
  }
  // A record out of place, fewer bytes than the state says (the file cut short), or other ones.
  if (!fit || !reader.at_end() || reader.handed() != state_.bytes || records != state_.records ||
      reader.checksum_so_far() != state_.records_checksum) {
    error = "el archivo de continuacion " + shown(path_) + " esta estropeado: " + shown(records_) +
            ", donde guarda lo encontrado, esta cortado o alterado; borra " + shown(path_) +
            " para empezar de nuevo";
    return Records::damaged;
  }
  return Records::read;
}

bool Checkpoint::begin(std::string& error) {
  if (!truncate_file(records_file_, state_.bytes)) {
    error = cannot_save(records_, errno);
    return false;
  }
  written_ = synced_ = state_.bytes;
  pending_.reserve(kPendingMost + 64);
  return true;
}

bool Checkpoint::add(std::int64_t a, std::int64_t b, std::string& error) {
  char line[48];
  char* end = std::to_chars(line, line + 20, a).ptr;
  *end++ = ' ';
  end = std::to_chars(end, end + 20, b).ptr;
  *end++ = '\n';
  const std::string_view record(line, static_cast<std::size_t>(end - line));
  pending_ += record;
  ++state_.records;
  state_.bytes += static_cast<std::int64_t>(record.size());
  state_.records_checksum = checksum(record, state_.records_checksum);
  return pending_.size() < kPendingMost || write_pending(error);
}

bool Checkpoint::write_pending(std::string& error) {
  if (!write_all_at(records_file_, pending_, written_)) {
    error = cannot_save(records_, errno);
    return false;
  }
  written_ += static_cast<std::int64_t>(pending_.size());
  pending_.clear();
  return true;
}

bool Checkpoint::save(std::int64_t next_sum, const DecadeCounts& summary, std::string& error) {
  // The records on the disk before the state that counts them.
  if (!write_pending(error)) return false;
  if (synced_ < written_) {
    if (!sync_file(records_file_)) {
      error = cannot_save(records_, errno);
      return false;
    }
    synced_ = written_;
  }
  state_.next_sum = next_sum;
  std::string text = std::string(kHeading) + "\n";
  text += "pregunta: " + state_.question + "\n";
  text += "hasta: " + std::to_string(next_sum) + "\n";
  text += "elementos: " + std::to_string(state_.records) + "\n";
  text += "bytes: " + std::to_string(state_.bytes) + "\n";
  text += "suma de los elementos: " + hex(state_.records_checksum) + "\n";
  std::size_t lines = 0;
  for (const auto& decade : summary) lines += decade.second.size();
  text += "resumen: " + std::to_string(lines) + "\n";
  for (const auto& [decade, counts] : summary) {
    for (const auto& [passing, sums] : counts) {
      text += std::to_string(decade) + " " + std::to_string(passing) + " " + std::to_string(sums) +
              "\n";
    }
  }
  text += "suma: " + hex(checksum(text)) + "\n";

  // Created anew, never through whatever is at that name: a link planted there is not followed,
  // a file is not overwritten. What a run of this program stopped while saving left there is
  // removed: no other run is saving into it, since this one holds the lock; a regular file that
  // holds nothing or the start of a checkpoint is taken for such. Anything else (a link, a
  // folder, a file of other content) may be someone's, even a link, harmless as removing it
  // would be: it is told, and left as it is.
  int file = open_file(temporary_, O_WRONLY | O_CREAT | O_EXCL | kNoFollow);
  if (file < 0 && errno == EEXIST) {
    FileStatus status{};
#ifdef _WIN32
    const int found = file_status(temporary_, status);
#else
    const int found = lstat(temporary_.c_str(), &status);
#endif
    if (found == 0 && !is_regular(status)) {
      error = "no se puede guardar el punto de continuacion en " + shown(temporary_) +
              ": ya existe, y es " + kind_of(status) +
              ", que este programa no ha dejado ni sigue: borralo o elige otro archivo";
      return false;
    }
    const int left = open_file(temporary_, O_RDONLY | kNoFollow | kNonBlocking);
    char start[kHeadingLength];
    const long long got = left < 0 ? -1 : read_at(left, start, sizeof start, 0);
    if (left >= 0) close_file(left);
    if (found == 0 && got >= 0 &&
        std::memcmp(start, kHeading, static_cast<std::size_t>(got)) == 0) {
      std::remove(temporary_.c_str());
    } else if (found == 0 && left >= 0) {
      error = "no se puede guardar el punto de continuacion en " + shown(temporary_) +
              ": ya existe y no lo ha dejado este programa: borralo o elige otro archivo";
      return false;
    }
    file = open_file(temporary_, O_WRONLY | O_CREAT | O_EXCL | kNoFollow);
  }
  if (file < 0) {
    error = cannot_save_beside(temporary_, errno);
    return false;
  }
  // On the disk before the rename makes it the checkpoint: a crash of the machine then leaves
  // the old one or the new one, never an empty file.
  bool written = write_all_at(file, text, 0) && sync_file(file);
  int failure = errno;
  if (close_file(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!written) {
    std::remove(temporary_.c_str());
    error = cannot_save(temporary_, failure);
    return false;
  }
  if (!replace_file(temporary_, target_)) {
    failure = errno;
    std::remove(temporary_.c_str());
    error = cannot_save(path_, failure);
    return false;
  }
  return true;
}
