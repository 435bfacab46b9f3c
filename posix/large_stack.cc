/*
 * Runs one call in a thread with a larger stack and joins it, so the call has returned before the
 * caller goes on.
 */
#include "posix/large_stack.h"

#include <pthread.h>

#include <csignal>

namespace samtal {

namespace {

void* run_call(void* call) {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  reinterpret_cast<void (*)()>(call)();
  return nullptr;
}

}  // namespace

void run_on_large_stack(void (*call)()) {
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (::pthread_attr_init(&attributes) == 0) {
    // A failure at any step leaves `started` false, so the call runs exactly once either way.
    started = ::pthread_attr_setstacksize(&attributes, large_stack_size) == 0 &&
              ::pthread_create(&thread, &attributes, run_call,
                               reinterpret_cast<void*>(call)) == 0;
    ::pthread_attr_destroy(&attributes);
  }
  if (started) {
    ::pthread_join(thread, nullptr);
  } else {
    call();
  }
}

}  // namespace samtal
