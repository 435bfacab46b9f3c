#include "console/terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "text/locale_encoding.h"

namespace samtal {

namespace {

// Bold is left out where the user asks for no colours
// (NO_COLOR set and not empty) and where the terminal type is unknown or
// "dumb", which may take no escape sequences at all.
bool shows_bold() {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && *no_color != '\0') return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

bool open_terminal(console_terminal& t, int input_fd, int output_fd) {
  if (!::isatty(output_fd)) return false;
  t = console_terminal();
  t.full = ::isatty(input_fd);
  t.utf8 = locale_is_utf8();
  t.bold = t.full && shows_bold();
  return true;
}

}  // namespace samtal
