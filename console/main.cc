// samtal: a console chatbot that talks Swedish and learns from every
// conversation.
#include <clocale>
#include <string>

#include "console/command_line.h"
#include "console/console.h"
#include "console/program.h"
#include "console/terminal.h"
#include "posix/write_signals.h"
#include "text/locale_encoding.h"

int main(int argc, char** argv) {
  // The locale's character set decides the encoding at a terminal and of
  // the help, and its dates those of the rescue files; nothing else in the
  // program depends on the locale.
  samtal::set_up_locale();
  // The dates of the rescue files told of are in the locale's form.
  std::setlocale(LC_TIME, "");
  std::string memory_name;
  if (const int status = samtal::answer_command_line(argc, argv, memory_name);
      status >= 0) {
    return status;
  }
  // A closed output, or one beyond the file-size limit, must not end the
  // program before it has saved what it learnt; output is dropped instead.
  samtal::ignore_write_signals();
  samtal::console c;
  samtal::open_console(c, 0, 1);
  const int status = samtal::run_program(c, memory_name);
  samtal::end_last_line(c.out);
  return status;
}
