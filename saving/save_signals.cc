#include "saving/save_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>

#include "posix/write_signals.h"

namespace samtal {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int ending_count = sizeof ending_signals / sizeof ending_signals[0];

// The list the handler reads. An entry is written only while the ending
// signals are blocked, so the handler never sees one half written.
struct removal {
  int folder = -1;  // -1: a free entry
  char name[NAME_MAX + 1];
};
removal removals[4];

int depth = 0;
sigset_t mask_before_hold;
struct sigaction ending_before[ending_count];
write_signal_actions write_actions_before;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ending_signals) sigaddset(&set, s);
  return set;
}

// Only async-signal-safe calls.
void remove_and_end(int signal_number) {
  for (const removal& r : removals) {
    if (r.folder >= 0) ::unlinkat(r.folder, r.name, 0);
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Blocked until the handler returns, then delivered with its default
  // action.
  ::raise(signal_number);
}

// Runs `change` with the ending signals blocked.
template <class Change>
void with_ending_signals_blocked(Change change) {
  const sigset_t set = ending_set();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &set, &before);
  change();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void begin_save_signals() {
  if (depth++ > 0) return;
  ignore_write_signals(&write_actions_before);
  struct sigaction handle {};
  handle.sa_handler = remove_and_end;
  handle.sa_mask = ending_set();  // one handler at a time
  for (int i = 0; i < ending_count; ++i) {
    ::sigaction(ending_signals[i], nullptr, &ending_before[i]);
    if (ending_before[i].sa_handler != SIG_IGN) {
      ::sigaction(ending_signals[i], &handle, nullptr);
    }
  }
}

void end_save_signals() {
  if (depth == 0 || --depth > 0) return;
  for (int i = 0; i < ending_count; ++i) {
    ::sigaction(ending_signals[i], &ending_before[i], nullptr);
  }
  restore_write_signals(write_actions_before);
}

int remove_on_signal(int folder, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > NAME_MAX) return -1;
  int entry = -1;
  with_ending_signals_blocked([&] {
    for (int i = 0; i < static_cast<int>(sizeof removals / sizeof removals[0]); ++i) {
      removal& r = removals[i];
      if (r.folder >= 0) continue;
      std::memcpy(r.name, name, length + 1);
      r.folder = folder;
      entry = i;
      return;
    }
  });
  return entry;
}

void keep_on_signal(int entry) {
  if (entry < 0) return;
  with_ending_signals_blocked([&] { removals[entry].folder = -1; });
}

void hold_ending_signals() {
  const sigset_t set = ending_set();
  ::sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

void release_ending_signals() {
  ::sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace samtal
