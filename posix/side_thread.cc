/*
 * Runs a plain function on a pthread, its pointer and argument carried across in a heap record.
 * start_side_thread makes the record and run_side_call frees it after the call; `started` tells
 * join_side_thread whether there is a thread to wait for.
 */
#include "posix/side_thread.h"

#include <csignal>
#include <new>

namespace samtal {

namespace {

struct side_call {
  void (*call)(void*);
  void* argument;
};

void* run_side_call(void* given) {
  const side_call* call = static_cast<side_call*>(given);
  call->call(call->argument);
  delete call;
  return nullptr;
}

}  // namespace

bool start_side_thread(side_thread& side, void (*call)(void*), void* argument) {
  side.started = false;
  auto* given = new (std::nothrow) side_call{call, argument};
  if (given == nullptr) return false;
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) {
    delete given;
    return false;
  }
  // The thread starts with every signal blocked, so that none can come to
  // it before it has blocked them itself.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  side.started = ::pthread_attr_setstacksize(&attributes, side_thread_stack_size) == 0 &&
                 ::pthread_create(&side.thread, &attributes, run_side_call, given) == 0;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::pthread_attr_destroy(&attributes);
  // With no thread, the record is still ours to free; once a thread runs, it belongs to
  // run_side_call and may already be gone.
  if (!side.started) delete given;
  return side.started;
}

void join_side_thread(side_thread& side) {
  if (!side.started) return;
  ::pthread_join(side.thread, nullptr);
  // A later join then returns at once.
  side.started = false;
}

}  // namespace samtal
