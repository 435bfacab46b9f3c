// The console at a terminal: standard input and standard output both
// terminals. There the program reads through a line editor, writes its
// ISO 8859-1 texts in the locale's encoding and reads typed UTF-8 back into
// ISO 8859-1, shows stored sentences with their control bytes escaped and its
// own sentences in bold. The bytes of the memory are the same either way.
#ifndef SAMTAL_CONSOLE_TERMINAL_H
#define SAMTAL_CONSOLE_TERMINAL_H

namespace samtal {

// What the read under way is for; it decides what Tab does and whether the
// line is kept in the history.
enum class terminal_entry { number, word, line };

struct console_terminal {
  bool utf8 = false;       // the locale's codeset is UTF-8: convert both ways
  bool bold = false;       // the program's sentences are shown in bold
  bool line_open = false;  // the cursor is not at the start of a line
};

// True, with `t` set up for them, when both descriptors are terminals. The
// locale's LC_CTYPE must have been set (setlocale(LC_CTYPE, "")).
bool open_terminal(console_terminal& t, int input_fd, int output_fd);

}  // namespace samtal

#endif
