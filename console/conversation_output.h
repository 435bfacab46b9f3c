// What the program says in a conversation, to any output. At a terminal
// (console_output.terminal set) its own sentences are shown in bold where the
// terminal takes it, a stored sentence with its control bytes escaped, so
// that no byte of the memory can act on the terminal, and a conversation
// starts with a line that says how it ends. Elsewhere the bytes are exactly
// the plain ones.
#ifndef SAMTAL_CONSOLE_CONVERSATION_OUTPUT_H
#define SAMTAL_CONSOLE_CONVERSATION_OUTPUT_H

#include "console/console_output.h"
#include "store/node.h"

namespace samtal {

// Prints the sentence whose first chunk `at` holds as the program's line
// (">" and its text, no line break) and returns the link of its last chunk.
link* show_sentence(console_output& out, link* at);

// The program's line when it knows no reply: ">?" and a line break.
void show_no_reply(console_output& out);

// At a terminal, the line that starts a conversation (without a line break:
// the first prompt ends it).
void show_conversation_hint(console_output& out);

}  // namespace samtal

#endif
