// The program's command line. With no arguments the program talks; with one
// name it talks with that memory loaded first; it also answers --help and
// --version, and refuses anything else.
#ifndef SAMTAL_CONSOLE_COMMAND_LINE_H
#define SAMTAL_CONSOLE_COMMAND_LINE_H

#include <string>

namespace samtal {

// -1 when the arguments ask for a conversation: none, or the name of a memory
// (a word that does not start with "-"), which `memory_name` is then set to
// without a ".bin" at its end. A name with a control character, or with a
// blank at either end, is refused: no save prompt could take it back. Otherwise the exit status, after the help, the
// version or a usage message has been written (the usage message to
// standard error, with status 2).
int answer_command_line(int argc, char** argv, std::string& memory_name);

}  // namespace samtal

#endif
