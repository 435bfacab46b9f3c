/*
 * Sets SIGPIPE and SIGXFSZ to be ignored for the whole process, and puts back the actions saved
 * when that was done.
 */
#include "posix/write_signals.h"

namespace samtal {

// With a null `before` the old actions are not kept.
void ignore_write_signals(write_signal_actions* before) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, before != nullptr ? &before->pipe : nullptr);
  ::sigaction(SIGXFSZ, &ignore, before != nullptr ? &before->file_size : nullptr);
}

void restore_write_signals(const write_signal_actions& before) {
  ::sigaction(SIGPIPE, &before.pipe, nullptr);
  ::sigaction(SIGXFSZ, &before.file_size, nullptr);
}

}  // namespace samtal
