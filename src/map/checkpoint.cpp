// The checkpoint of a run of the puzzle without a bound: a text file with a checksum, replaced
// whole.
#include "checkpoint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const char kHeading[] = "sumprod-mapa: punto de continuacion\n";

// FNV-1a, 64 bits: any change of a byte, and nearly any of several, changes it.
std::uint64_t checksum(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string checksum_line(const std::string& text) {
  char line[40];
  std::snprintf(line, sizeof line, "suma: %016llx\n",
                static_cast<unsigned long long>(checksum(text)));
  return line;
}

// Reads a decimal number (of at most 18 digits, so that it fits) ending with `end` at text[at];
// moves at past them.
bool read_number(const std::string& text, std::size_t& at, char end, std::int64_t& value) {
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  const std::size_t digits = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 18) {
    value = value * 10 + (text[at++] - '0');
  }
  if (negative) value = -value;
  return at > digits && at < text.size() && text[at++] == end;
}

// Reads "label" then a number on a line of its own.
bool read_field(const std::string& text, std::size_t& at, const char* label, std::int64_t& value) {
  const std::size_t length = std::strlen(label);
  if (text.compare(at, length, label) != 0) return false;
  at += length;
  return read_number(text, at, '\n', value);
}

}  // namespace

CheckpointRead read_checkpoint(const std::string& path, Checkpoint& into) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return errno == ENOENT ? CheckpointRead::missing : CheckpointRead::unreadable;
  std::string text;
  char piece[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) text.append(piece, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    errno = error;
    return CheckpointRead::unreadable;
  }
  // The checksum line closes the file and covers everything before it.
  const std::size_t last = text.rfind("suma: ");
  if (last == std::string::npos ||
      text.compare(last, std::string::npos, checksum_line(text.substr(0, last))) != 0) {
    return CheckpointRead::damaged;
  }
  text.resize(last);
  if (text.compare(0, sizeof kHeading - 1, kHeading) != 0) return CheckpointRead::damaged;
  std::size_t at = sizeof kHeading - 1;
  const std::size_t question_end = text.find('\n', at);
  if (text.compare(at, 10, "pregunta: ") != 0 || question_end == std::string::npos) {
    return CheckpointRead::damaged;
  }
  const std::string question = text.substr(at + 10, question_end - at - 10);
  at = question_end + 1;
  if (question != into.question) {
    into.question = question;
    return CheckpointRead::other_question;
  }
  std::int64_t items = 0;
  if (!read_field(text, at, "hasta: ", into.next_sum) || into.next_sum < 0 ||
      !read_field(text, at, "elementos: ", items) || items < 0) {
    return CheckpointRead::damaged;
  }
  into.numbers.clear();
  for (std::int64_t k = 0; k < items; ++k) {
    for (int n = 0; n < into.width; ++n) {
      std::int64_t value = 0;
      if (!read_number(text, at, n + 1 < into.width ? ' ' : '\n', value)) {
        return CheckpointRead::damaged;
      }
      into.numbers.push_back(value);
    }
  }
  return at == text.size() ? CheckpointRead::read : CheckpointRead::damaged;
}

bool write_checkpoint(const std::string& path, const Checkpoint& checkpoint) {
  std::string text = kHeading;
  text += "pregunta: " + checkpoint.question + "\n";
  text += "hasta: " + std::to_string(checkpoint.next_sum) + "\n";
  const std::size_t width = static_cast<std::size_t>(checkpoint.width);
  text += "elementos: " + std::to_string(checkpoint.numbers.size() / width) + "\n";
  for (std::size_t k = 0; k < checkpoint.numbers.size(); ++k) {
    text += std::to_string(checkpoint.numbers[k]);
    text += (k + 1) % width == 0 ? '\n' : ' ';
  }
  text += checksum_line(text);
  const std::string temporary = path + ".nuevo";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
#ifndef _WIN32
  // On the disk before the rename makes it the checkpoint: a crash of the machine then leaves
  // the old one or the new one, never an empty file.
  written = written && fsync(fileno(file)) == 0;
#endif
  int error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    std::remove(temporary.c_str());
    errno = error;
    return false;
  }
#ifdef _WIN32
  // rename() on Windows does not replace an existing file.
  std::remove(path.c_str());
#endif
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}
