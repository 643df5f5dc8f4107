// The destinations a program's output may go to besides standard output: a file named on the
// command line, opened as a shell's '>' opens one, and whether a destination's reader has gone.
#pragma once

#include <cstdint>
#include <string>

// Standard output, as the system names it (a descriptor, or on Windows a handle).
std::intptr_t standard_output_destination();

// What open_output_file answers when the file cannot be opened.
std::intptr_t no_output_file();

// The file at path, opened as a shell's '>' opens one: created, or emptied if it exists, and
// nothing refused that the system allows (a FIFO waits for its reader, as there).
// no_output_file(), with errno set, when it cannot be opened.
std::intptr_t open_output_file(const std::string& path);

// Closes a file open_output_file opened; false with errno set when that fails (some file systems
// tell a failed write only then).
bool close_output_file(std::intptr_t file);

#ifdef _WIN32
// The errno nearest to a Windows error (GetLastError()), for the programs' Spanish words.
int errno_of_windows_error(unsigned long error);
#endif

// Whether the reader of the destination has gone (a pipe's other end closed): seen at once, not
// only at the next write, which a long run may make only much later. Never on Windows.
bool reader_gone(std::intptr_t destination);
