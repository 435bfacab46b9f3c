#include "posix/noted_signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace samtal {

namespace {

// For each signal, 0 or the place it took among those noted: the handler
// runs with every signal blocked, so that no two handlers count at once.
volatile std::sig_atomic_t noted_at[NSIG];
volatile std::sig_atomic_t noted_count = 0;

bool in_range(int signal) { return signal > 0 && signal < NSIG; }

void note(int signal) {
  if (noted_at[signal] == 0) {
    noted_count = noted_count + 1;
    noted_at[signal] = noted_count;
  }
}

sigset_t set_of(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : signals) sigaddset(&set, s);
  return set;
}

}  // namespace

bool start_noting(int signal, struct sigaction& before) {
  ::sigaction(signal, nullptr, &before);
  if (before.sa_handler == SIG_IGN || !in_range(signal)) return false;
  struct sigaction noting {};
  noting.sa_handler = note;
  sigfillset(&noting.sa_mask);
  noting.sa_flags = SA_RESTART;
  ::sigaction(signal, &noting, nullptr);
  return true;
}

void stop_noting(int signal, const struct sigaction& before) {
  ::sigaction(signal, &before, nullptr);
}

bool was_noted(int signal) { return in_range(signal) && noted_at[signal] != 0; }

bool take_noted(int signal) {
  if (!was_noted(signal)) return false;
  noted_at[signal] = 0;
  return true;
}

int first_noted(std::initializer_list<int> signals) {
  int first = 0;
  for (const int s : signals) {
    if (was_noted(s) && (first == 0 || noted_at[s] < noted_at[first])) first = s;
  }
  return first;
}

bool wait_for_input(int fd, std::initializer_list<int> signals) {
  const held_signals held = hold_signals(signals);
  bool ready = true;
  for (;;) {
    if (first_noted(signals) != 0) {
      ready = false;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    // The signals get through only inside the wait, so none can come
    // between the look at the record and the wait.
    if (::ppoll(&p, 1, nullptr, &held.before) >= 0 || errno != EINTR) break;
  }
  release_signals(held);
  return ready;
}

held_signals hold_signals(std::initializer_list<int> signals) {
  held_signals held;
  const sigset_t set = set_of(signals);
  ::sigprocmask(SIG_BLOCK, &set, &held.before);
  return held;
}

void release_signals(const held_signals& held) {
  ::sigprocmask(SIG_SETMASK, &held.before, nullptr);
}

void end_by_signal(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal, &default_action, nullptr);
  const sigset_t set = set_of({signal});
  ::raise(signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // A signal whose default action does not end the process.
  ::_exit(128 + signal);
}

}  // namespace samtal
