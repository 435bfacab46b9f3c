// The program's command line. With no arguments the program talks; it also
// answers --help and --version, and refuses anything else.
#ifndef SAMTAL_CONSOLE_COMMAND_LINE_H
#define SAMTAL_CONSOLE_COMMAND_LINE_H

namespace samtal {

// -1 when the arguments ask for a conversation (there are none); otherwise
// the exit status, after the help, the version or a usage message has been
// written (the usage message to standard error, with status 2).
int answer_command_line(int argc, char** argv);

}  // namespace samtal

#endif
