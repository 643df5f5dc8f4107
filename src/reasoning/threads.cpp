// The processors a process may use and the thread stacks its address space has room for.
#include "threads.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

unsigned available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  return std::max(std::thread::hardware_concurrency(), 1u);
}

#if defined(__linux__)
namespace {

// The address space this process takes now, in bytes; 0 when it cannot be told.
std::uint64_t address_space_in_use() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  const long page = sysconf(_SC_PAGESIZE);
  return read && page > 0 ? pages * static_cast<std::uint64_t>(page) : 0;
}

// What one more thread reserves: its stack as the threads library makes it by default, its guard
// page, and a little for the thread's own start.
std::uint64_t room_per_thread() {
  std::uint64_t stack = std::uint64_t{8} << 20;
#if defined(__GLIBC__)
  pthread_attr_t attributes;
  if (pthread_getattr_default_np(&attributes) == 0) {
    std::size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0) stack = size;
    pthread_attr_destroy(&attributes);
  }
#endif
  return stack + (std::uint64_t{256} << 10);
}

}  // namespace
#endif

unsigned threads_that_fit(unsigned wanted) {
#if defined(__linux__)
  rlimit limit{};
  if (wanted == 0 || getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return wanted;
  }
  const std::uint64_t in_use = address_space_in_use();
  const std::uint64_t total = limit.rlim_cur;
  const std::uint64_t left = total > in_use ? total - in_use : 0;
  const std::uint64_t fit = left / 2 / room_per_thread();
  return static_cast<unsigned>(std::min<std::uint64_t>(wanted, fit));
#else
  return wanted;
#endif
}
