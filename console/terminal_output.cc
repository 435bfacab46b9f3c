/*
 * Sends text to a terminal, converted first where its codeset is UTF-8.
 */
#include "console/terminal_output.h"

#include "posix/file_io.h"
#include "text/latin1.h"

namespace samtal {

bool show_at_terminal(console_terminal& t, int fd, std::string_view latin1) {
  // back() needs a character; line_open keeps its value.
  if (latin1.empty()) return true;
  t.line_open = latin1.back() != '\n';
  return t.utf8 ? write_all(fd, utf8_of_latin1(latin1)) : write_all(fd, latin1);
}

}  // namespace samtal
