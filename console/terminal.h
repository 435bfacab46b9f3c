// The console at a terminal: standard input and standard output both
// terminals. There the program reads through a line editor, writes its
// ISO 8859-1 texts in the locale's encoding and reads typed UTF-8 back into
// ISO 8859-1, shows stored sentences with their control bytes escaped and its
// own sentences in bold. The bytes of the memory are the same either way.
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
  bool utf8 = false;       // the locale's codeset is UTF-8: convert both ways
  bool bold = false;       // the program's sentences are shown in bold
  bool line_open = false;  // the cursor is not at the start of a line
  std::string prompt;      // the prompt of the latest read, in ISO 8859-1
};

// Sets LC_CTYPE from the environment: it decides the encoding at a terminal
// and of the help. When both descriptors are terminals a C or POSIX LC_CTYPE,
// which says nothing of the terminal's encoding, is taken as UTF-8.
void set_up_locale(int input_fd, int output_fd);

// True, with `t` set up for them, when both descriptors are terminals. The
// locale must have been set up first (set_up_locale).
bool open_terminal(console_terminal& t, int input_fd, int output_fd);

}  // namespace samtal

#endif
