// Writing to a terminal: the program's ISO 8859-1 text in the locale's
// encoding, with the terminal's record of whether the cursor is left inside
// a line.
#ifndef SAMTAL_CONSOLE_TERMINAL_OUTPUT_H
#define SAMTAL_CONSOLE_TERMINAL_OUTPUT_H

#include <string_view>

#include "console/terminal.h"

namespace samtal {

// Writes the ISO 8859-1 text `latin1` to the terminal at `fd`; false when
// the write fails.
bool show_at_terminal(console_terminal& t, int fd, std::string_view latin1);

}  // namespace samtal

#endif
