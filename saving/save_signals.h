// What signals do while a file is being replaced.
//
// Writing beyond the file-size limit or to a pipe that nobody reads fails the
// write (EFBIG, EPIPE) instead of ending the process: SIGXFSZ and SIGPIPE are
// ignored (posix/write_signals.h). SIGINT, SIGTERM and SIGHUP first remove the files listed for
// removal and then end the process as they would have without a handler: the
// default action is restored and the signal raised again, so the process
// ends with that signal's usual status. A signal the process was ignoring
// stays ignored. Once the replacement is over, every action is again what it
// was before (a handler the program had installed included).
#ifndef SAMTAL_SAVING_SAVE_SIGNALS_H
#define SAMTAL_SAVING_SAVE_SIGNALS_H

namespace samtal {

// The actions above, from the first begin to the matching last end (calls
// nest).
void begin_save_signals();
void end_save_signals();

// Lists the name `name` in `folder` for removal should one of those signals
// end the process. Returns the entry for keep_on_signal, or -1 when it
// cannot be listed (the name is too long, or too many are listed).
int remove_on_signal(int folder, const char* name);

// Takes the entry off the list.
void keep_on_signal(int entry);

// Holds SIGINT, SIGTERM and SIGHUP back until released, so that a file
// created and listed for removal in between is never there unlisted.
void hold_ending_signals();
void release_ending_signals();

}  // namespace samtal

#endif
