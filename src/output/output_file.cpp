// The files the output may go to, and whether their reader has gone, on POSIX and on Windows.
#include "output_file.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "windows_api.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#ifdef _WIN32
bool reader_gone(std::intptr_t) { return false; }
#else
bool reader_gone(std::intptr_t destination) {
  // No events are asked for: poll() reports POLLERR and POLLHUP whatever the request, so plain
  // room for writing never counts as an answer.
  pollfd out{static_cast<int>(destination), 0, 0};
  // The timeout of 0 makes this a look, not a wait. A poll() that fails answers -1 and a
  // descriptor that is not open gives POLLNVAL; both count as a reader still there.
  return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}
#endif

#ifdef _WIN32
std::intptr_t standard_output_destination() {
  return reinterpret_cast<std::intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
}

std::intptr_t no_output_file() { return reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE); }

int errno_of_windows_error(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      // Any error not listed becomes EIO, so a failure never leaves here as 0.
      return EIO;
  }
}

std::intptr_t open_output_file(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The failed handle is the very value no_output_file() gives, so it is returned unchanged;
  // GetLastError() must be read before another API call can replace it.
  if (file == INVALID_HANDLE_VALUE) errno = errno_of_windows_error(GetLastError());
  return reinterpret_cast<std::intptr_t>(file);
}

bool close_output_file(std::intptr_t file) {
  if (CloseHandle(reinterpret_cast<HANDLE>(file))) return true;
  errno = errno_of_windows_error(GetLastError());
  return false;
}
#else
std::intptr_t standard_output_destination() { return STDOUT_FILENO; }

std::intptr_t no_output_file() { return -1; }

std::intptr_t open_output_file(const std::string& path) {
  // open() answers -1 on failure, which is no_output_file(), with errno already set. The umask
  // narrows 0666, and O_CLOEXEC keeps the descriptor out of programs started by exec.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool close_output_file(std::intptr_t file) { return close(static_cast<int>(file)) == 0; }
#endif
