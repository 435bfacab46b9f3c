// A second thread for work that can be done beside the caller's: every
// signal is blocked there, so that the process's handlers run on the main
// thread alone, as the rest of the program expects.
#ifndef SAMTAL_POSIX_SIDE_THREAD_H
#define SAMTAL_POSIX_SIDE_THREAD_H

#include <pthread.h>

#include <cstddef>

namespace samtal {

// Enough for the work given to it, whatever limit the process's own stack
// has (ulimit -s).
inline constexpr std::size_t side_thread_stack_size = std::size_t{1} << 20;

struct side_thread {
  pthread_t thread{};
  bool started = false;
};

// Starts call(argument) beside the caller; false when no thread can be had
// (then nothing has run, and the caller does the work itself).
bool start_side_thread(side_thread& side, void (*call)(void*), void* argument);

// Waits for the call to return.
void join_side_thread(side_thread& side);

}  // namespace samtal

#endif
