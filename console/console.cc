/*
 * Sets up a console in place, either over two descriptors, with the input linked to this same
 * object's output, or over a string.
 */
#include "console/console.h"

namespace samtal {

void open_console(console& c, int input_fd, int output_fd) {
  c.out = console_output();
  c.out.fd = output_fd;
  c.in = console_input();
  c.in.fd = input_fd;
  c.in.shown_before_waiting = &c.out;
  if (open_terminal(c.terminal, input_fd, output_fd)) {
    c.out.terminal = &c.terminal;
    // Otherwise in.terminal stays null and reads go straight to the descriptor.
    if (c.terminal.full) c.in.terminal = &c.terminal;
  }
}

void open_memory_console(console& c, std::string input) {
  c.out = console_output();
  c.out.fd = -1;
  c.in = memory_input(std::move(input));
  c.errors_fd = -1;
}

}  // namespace samtal
