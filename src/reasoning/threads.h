// How many threads a run works on: those the user asks for, else as many as the processors this
// process may run on, and never more than the address space has room for.
#pragma once

// The processors this process may run on (its affinity, so that `taskset` or a container's share
// is respected, not the machine's count), at least 1.
unsigned available_processors();

// How many of `wanted` worker threads to start. Under a limit on the address space (ulimit -v),
// each thread's stack reserves its whole size at once: the threads started keep at least half of
// the room left for the work's own data, so that more room never means fewer threads nor a run
// that fails where a smaller limit succeeded. 0 when not even one stack fits: the caller then
// works alone, on its own thread.
unsigned threads_that_fit(unsigned wanted);
