// Whether a memory file reads back unchanged as far as its bytes go: a save
// of what a load built gives back the very bytes of the file. The save is
// compared as it is written, a block at a time, with the file as it is read
// again, so the check costs a block of memory whatever the size of the file;
// it ends at the first difference.
#ifndef SAMTAL_MEMORY_TOOL_RESAVE_CHECK_H
#define SAMTAL_MEMORY_TOOL_RESAVE_CHECK_H

#include <cstdint>
#include <string>

#include "memory_file/loaded_file.h"

namespace samtal {

struct resave_check {
  bool same = false;  // the save's bytes are the file's, trailer included
  // The records the save's trailer keeps in place (0: it has no trailer).
  std::uint64_t out_of_place = 0;
};

// Saves the tree `file` loaded from `path` in the memory file format,
// comparing what it writes with the file: read again from `path` when it is
// a regular file, else as the load kept it. Not the same when the file
// cannot be read again.
resave_check check_resave(const std::string& path, const loaded_file& file);

}  // namespace samtal

#endif
