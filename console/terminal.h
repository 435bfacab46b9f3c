// The console at a terminal. Whenever standard output is a terminal the
// program writes its ISO 8859-1 texts in the locale's encoding and shows
// stored sentences with their control bytes escaped, whatever its input is.
// At a full terminal, standard input a terminal too, it also reads through a
// line editor, reads typed conversation lines back into ISO 8859-1 (file
// names stay as typed, in the locale's encoding, as the file system holds
// them), shows its own sentences in bold and keeps its lines apart from the
// shell's. The bytes of the memory are the same either way.
#ifndef SAMTAL_CONSOLE_TERMINAL_H
#define SAMTAL_CONSOLE_TERMINAL_H

#include <string>

namespace samtal {

// What the read under way is for; it decides what Tab does, whether the line
// is kept in the history and what Ctrl-C does.
enum class terminal_entry {
  number,  // a menu number; Ctrl-C ends the program
  word,    // a file name; Tab completes memory names; Ctrl-C ends the program
  // The name a conversation is saved under: as a word, but Ctrl-C ends only
  // the read, so that no key throws the conversation away.
  conversation_save_name,
  line,  // a line of a conversation; kept in the history; Ctrl-C ends the read
};

struct console_terminal {
  // Standard input is a terminal too: the line editor reads it, and the
  // hint, bold and the ends of lines are shown.
  bool full = false;
  bool utf8 = false;       // the locale's codeset is UTF-8: convert both ways
  bool bold = false;       // the program's sentences are shown in bold
  bool line_open = false;  // the cursor is not at the start of a line
  std::string prompt;      // the prompt of the latest read, in ISO 8859-1
};

// True, with `t` set up for them, when the output is a terminal; t.full when
// the input is one too. The locale must have been set up first
// (text/locale_encoding.h: set_up_locale).
bool open_terminal(console_terminal& t, int input_fd, int output_fd);

}  // namespace samtal

#endif
