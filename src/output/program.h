// How every program here runs on its standard output and ends: the exit status, and the one line
// on standard error that says why the output stopped or the arguments were refused.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "output.h"

// The exit status of a command line that was refused.
constexpr int kBadUsage = 2;

// Runs work(out) on the program's standard output and answers the exit status: work's own when
// it answers one other than 0 (it has said why), else 0 when all of the output was written, and
// 1 after one line on standard error when it stopped: a write failed, or memory ran out for going
// on with task ("la busqueda"), whose whole lines are written first.
//
// The output's buffer is had before anything else may allocate. So short of memory, the C++
// runtime may not even have had room for the exceptions it keeps in reserve, and any throw would
// abort the program; when the buffer does not fit, nothing more is tried.
template <typename Work>
int run_on_standard_output(const char* program, const char* task, const Work& work) {
  Output out = Output::to_standard_output();
  int status = 0;
  if (!out.failed()) {
    try {
      status = work(out);
      if (status == 0) out.flush();
    } catch (const std::bad_alloc&) {
      out.stop_for_lack_of_memory();
    }
  }
  if (out.failed()) {
    out.report_failure(program, task);
    return EXIT_FAILURE;
  }
  return status;
}

// The same for a program with a command line: read(error) reads the arguments, answering false
// with the line that says why on a bad one, which goes to standard error with status 2; help, set
// by read, asks for usage() alone; otherwise work(out) runs and answers the status, as above.
template <typename Read, typename Usage, typename Work>
int run_command_line(const char* program, const char* task, const Read& read, const bool& help,
                     const Usage& usage, const Work& work) {
  return run_on_standard_output(program, task, [&](Output& out) {
    std::string error;
    if (!read(error)) {
      std::fprintf(stderr, "%s: %s.\n", program, error.c_str());
      return kBadUsage;
    }
    if (help) {
      out << usage();
      return 0;
    }
    return work(out);
  });
}
