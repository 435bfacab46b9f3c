// What the program writes differs at a terminal (console_output.terminal
// set) in these ways only: everything is shown in the locale's encoding;
// the program's own sentences are shown in bold where the terminal takes it,
// and a stored sentence with its control bytes escaped, so that no byte of
// the memory can act on the terminal; a conversation starts with a line that
// says how it ends; and the program's last line is ended. Elsewhere the
// bytes are exactly the plain ones.
#ifndef SAMTAL_CONSOLE_TERMINAL_OUTPUT_H
#define SAMTAL_CONSOLE_TERMINAL_OUTPUT_H

#include <string_view>

#include "console/console_output.h"
#include "console/terminal.h"
#include "store/node.h"

namespace samtal {

// Writes the ISO 8859-1 text `latin1` to the terminal at `fd`; false when
// the write fails.
bool show_at_terminal(console_terminal& t, int fd, std::string_view latin1);

// Prints the sentence whose first chunk `at` holds as the program's line
// (">" and its text, no line break) and returns the link of its last chunk.
link* show_sentence(console_output& out, link* at);

// The program's line when it knows no reply: ">?" and a line break.
void show_no_reply(console_output& out);

// At a terminal, the line that starts a conversation (without a line break:
// the first prompt ends it).
void show_conversation_hint(console_output& out);

// At a terminal, ends the line the cursor is on unless it is at the start of
// one, so that whatever comes after the program starts on a line of its own.
void end_last_line(console_output& out);

}  // namespace samtal

#endif
