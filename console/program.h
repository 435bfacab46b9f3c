// The whole program on a console: the menu loop, then at most one
// conversation, which always ends with a save.
#ifndef SAMTAL_CONSOLE_PROGRAM_H
#define SAMTAL_CONSOLE_PROGRAM_H

#include <string>

#include "console/console.h"

namespace samtal {

// Runs the program until it ends and returns its exit status: 0 on every
// way out, except a terminal that went away in a conversation or at the save
// prompt after it, 1, where the memory is first saved to a rescue file
// (rescue_save.h); a SIGHUP or SIGTERM there saves it so too and ends the
// program by that signal. The end of the input at the menu ends it; at a
// file-name prompt it skips that load or save. `memory_name`, when not
// empty, names the memory to start with (without ".bin").
int run_program(console& c, const std::string& memory_name);

}  // namespace samtal

#endif
