// Signals that the program acts on from its main flow. While a signal is
// noted its handler only records that it came (and in which order), and the
// program looks at the record where it can act on it: at its next read.
// A signal the process was started to ignore stays ignored.
#ifndef SAMTAL_POSIX_NOTED_SIGNALS_H
#define SAMTAL_POSIX_NOTED_SIGNALS_H

#include <csignal>
#include <initializer_list>

namespace samtal {

// From now on `signal` is noted in place of taking its action, unless it is
// ignored; the action it had goes to `before`. False when it is ignored.
bool start_noting(int signal, struct sigaction& before);

// Gives `signal` the action it had before start_noting.
void stop_noting(int signal, const struct sigaction& before);

// True when `signal` has come since it was noted, or since it was last
// taken.
bool was_noted(int signal);

// As was_noted, and forgets that it came.
bool take_noted(int signal);

// The one of `signals` that came first, of those noted and not taken; 0
// when none has come.
int first_noted(std::initializer_list<int> signals);

// Waits until `fd` has input to read (or its end, or an error) or one of
// `signals` has come; false, without waiting, when one has.
bool wait_for_input(int fd, std::initializer_list<int> signals);

// Holds `signals` back until released: one that comes in between is noted
// (or takes its action) only then.
struct held_signals {
  sigset_t before;  // the mask before the hold
};
held_signals hold_signals(std::initializer_list<int> signals);
void release_signals(const held_signals& held);

// Ends the process by `signal` as its default action does: the action is
// restored, the signal let through and raised again.
[[noreturn]] void end_by_signal(int signal);

}  // namespace samtal

#endif
