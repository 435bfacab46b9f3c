// The console the program talks through: its input and its output, with the
// output shown whenever the input has to wait, and at a terminal the
// terminal's state, which both use.
#ifndef SAMTAL_CONSOLE_CONSOLE_H
#define SAMTAL_CONSOLE_CONSOLE_H

#include <string>

#include "console/console_input.h"
#include "console/console_output.h"

namespace samtal {

struct console {
  console_output out;
  console_input in;
  std::string line;  // the line being heard, reused from turn to turn
  console_terminal terminal;  // used when the output is a terminal
  // Where the reasons for failures go when the output is not a terminal:
  // standard error, or nowhere (-1).
  int errors_fd = 2;

  console() = default;
  console(const console&) = delete;  // `in` points at `out` and `terminal`
  console& operator=(const console&) = delete;
};

// A console on two file descriptors: its output at a terminal when the output
// descriptor is one, its input too when both are.
void open_console(console& c, int input_fd, int output_fd);

// A console whose input is `input` and whose output stays in c.out.pending.
void open_memory_console(console& c, std::string input);

}  // namespace samtal

#endif
