// Reading a terminal through GNU readline, one line per read.
//
// The prompt is what the program has written since its last line feed, so
// that editing redraws it. The arrow keys, Home/End, Ctrl-A/E, Ctrl-R and
// the user's ~/.inputrc work as readline makes them. The lines of a
// conversation are kept in a history in memory only (nothing is written to
// disk), which Up recalls; Tab inserts a tab in a conversation, as typed
// text is stored byte for byte, and at a file-name prompt completes the
// whole line as a name: the names of the memory files (shown without
// ".bin") and of folders (with a "/" after them), inside the folder typed. Under a UTF-8 locale the
// prompt is shown as UTF-8. What is read is handed back as typed, in the
// locale's encoding: a byte that is not part of a well-formed UTF-8
// character stays where it was typed, in its line; none waits for the next.
//
// The list of names Tab shows has their control characters escaped, as a
// stored sentence's are (text/control_escape.h); Tab puts into the line no
// more of a name than comes before its first control character, so that
// none reaches the terminal as the line is drawn.
//
// A read may stand ready with a text already typed (a name offered), which
// can be taken with Enter, edited or erased; with it, Ctrl-D at the end of
// the line is taken as on an empty line, since the text was not typed.
//
// Ctrl-D on an empty line is the end of the input for this read. Ctrl-C in
// a conversation, or at the prompt for the name it is saved under, ends the
// read too, so that what the conversation taught is not lost; at any other
// prompt it ends the program as it would without readline, by SIGINT, once
// the terminal's settings are put back. A SIGHUP or SIGTERM that the program
// notes (posix/noted_signals.h) ends the read, the terminal's settings put
// back. A terminal that has gone away is told apart from Ctrl-D by the
// terminal itself (posix/hung_up.h). After a stop (Ctrl-Z) the prompt and
// the line typed so far are drawn again.
#ifndef SAMTAL_CONSOLE_TERMINAL_INPUT_H
#define SAMTAL_CONSOLE_TERMINAL_INPUT_H

#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/terminal.h"

namespace samtal {

// How a read at the terminal ended.
enum class terminal_read {
  line,         // a line was typed
  ended,        // Ctrl-D: the end of the input for this read
  interrupted,  // Ctrl-C, where it ends the read
  signalled,    // a noted SIGHUP or SIGTERM came
  gone,         // the terminal gives no more input
};

// Shows `shown`'s pending output up to its last line feed, takes the rest as
// the prompt (kept in t.prompt, ISO 8859-1) and reads one line for `entry`,
// with `offered` (in the locale's encoding) standing typed on it. For
// terminal_read::line, sets `bytes` to the line as typed and its line feed.
terminal_read read_at_terminal(console_terminal& t, console_output& shown,
                               terminal_entry entry, std::string_view offered,
                               std::string& bytes);

}  // namespace samtal

#endif
