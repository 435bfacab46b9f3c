// What the program writes to the console, gathered and handed on in one go
// when the program is about to wait for input (or when much has gathered).
#ifndef SAMTAL_CONSOLE_CONSOLE_OUTPUT_H
#define SAMTAL_CONSOLE_CONSOLE_OUTPUT_H

#include <string>
#include <string_view>

#include "console/terminal.h"

namespace samtal {

struct console_output {
  int fd = 1;           // -1: everything written stays in `pending`
  std::string pending;  // written but not yet handed to fd
  bool broken = false;  // fd no longer takes output; later output is dropped
  // Set when fd is a terminal: `pending` is shown through it (in the
  // locale's encoding).
  console_terminal* terminal = nullptr;
};

// Hands the pending output to fd, so that it is visible.
void flush_output(console_output& out);

// Writes `text`, which is in the locale's encoding already (a file's name is
// in it), after the output pending; nothing when fd is -1.
void show_in_locale_encoding(console_output& out, std::string_view text);

// Flushes only when a lot has gathered.
void flush_if_full(console_output& out);

// At a full terminal, ends the line the cursor is left in (by the output
// pending, or else by what the terminal last showed), so that what is written
// next starts a line of its own. Elsewhere nothing is written.
void end_open_line(console_output& out);

// At a full terminal, ends the open line; then flushes, so that whatever
// comes after the program starts on a line of its own.
void end_last_line(console_output& out);

}  // namespace samtal

#endif
