// Running a call on a stack of its own, for a library that keeps large
// buffers on its stack (the reader of the terminal database keeps more than
// 64 KiB there), whatever the process's stack limit (ulimit -s).
#ifndef SAMTAL_POSIX_LARGE_STACK_H
#define SAMTAL_POSIX_LARGE_STACK_H

#include <cstddef>

namespace samtal {

inline constexpr std::size_t large_stack_size = std::size_t{8} << 20;

// Runs `call` to its end on a stack of large_stack_size bytes, in a thread
// of its own that takes no signals, while the calling thread waits: the
// program still does one thing at a time, and its signals reach it as
// before. Where no such thread can be had, `call` runs on the caller's stack.
void run_on_large_stack(void (*call)());

}  // namespace samtal

#endif
