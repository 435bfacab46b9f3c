// A write to a pipe that nobody reads raises SIGPIPE, and one beyond the
// file-size limit SIGXFSZ; both end a process by default. Ignored, such
// writes fail instead (EPIPE, EFBIG), and the program can report them and
// go on. Both programs ignore them from the start; a save ignores them while
// it runs, whoever calls it, and puts back the actions they had.
#ifndef SAMTAL_POSIX_WRITE_SIGNALS_H
#define SAMTAL_POSIX_WRITE_SIGNALS_H

#include <csignal>

namespace samtal {

struct write_signal_actions {
  struct sigaction pipe {};
  struct sigaction file_size {};
};

// Ignores SIGPIPE and SIGXFSZ; the actions they had go to `before`, if given.
void ignore_write_signals(write_signal_actions* before = nullptr);

// Gives them the actions they had.
void restore_write_signals(const write_signal_actions& before);

}  // namespace samtal

#endif
