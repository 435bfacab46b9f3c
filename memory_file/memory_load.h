// Loading a memory file into the store: its top-level list appended to the
// end of the one in memory, so that a load adds what the file holds to what
// is there, duplicates included. The load says nothing: it returns what
// happened, for the program to tell the user.
#ifndef SAMTAL_MEMORY_FILE_MEMORY_LOAD_H
#define SAMTAL_MEMORY_FILE_MEMORY_LOAD_H

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "memory_file/file_contents.h"

namespace samtal {

struct memory_loaded {
  std::string path;     // the file: the name with ".bin"
  bool opened = false;  // the file could be opened (it may hold anything)
  int open_error = 0;   // otherwise why not: errno
  struct stat file {};  // the file opened, as it was then
  // What the reading found: the records placed, the trailer's verdict, a
  // shortage of memory (then nothing was added), a read that failed (then
  // what was read before it was added).
  contents_read contents;
};

// Loads the memory named `name` from its file (the name with ".bin").
memory_loaded load_memory(std::string_view name);

}  // namespace samtal

#endif
