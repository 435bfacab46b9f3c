// The whole program on a console: the menu loop, then at most one
// conversation, which always ends with a save.
#ifndef SAMTAL_CONSOLE_PROGRAM_H
#define SAMTAL_CONSOLE_PROGRAM_H

#include <string>

#include "console/console.h"

namespace samtal {

// Runs the program until it ends and returns its exit status, 0 on every
// way out. The end of the input at the menu ends it; at a file-name prompt
// it skips that load or save. `memory_name`, when not empty, names the
// memory to start with (without ".bin").
int run_program(console& c, const std::string& memory_name);

}  // namespace samtal

#endif
