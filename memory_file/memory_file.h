// Saving the whole store to a memory file and loading one into it. The user's
// messages are appended to `messages`; none ends with a line break.
#ifndef SAMTAL_MEMORY_FILE_MEMORY_FILE_H
#define SAMTAL_MEMORY_FILE_MEMORY_FILE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "store/node.h"

namespace samtal {

// What save_memory and load_memory append to the name of a memory.
inline constexpr std::string_view memory_file_suffix = ".bin";

// How writing a tree to a memory file went.
struct memory_file_written {
  bool opened = false;  // the file could be created, or opened to be replaced
  bool whole = false;   // every record was written and the file replaced
  std::uint64_t records = 0;
  // Records that the keys alone would not put back at their place: nonzero
  // only for a tree deeper than the format keeps apart, and then the file
  // holds a trailer that keeps their places.
  std::uint64_t out_of_place = 0;
};

// Writes the tree at `first` to the file `path` (taken as given), replacing
// it whole or not at all; a regular file it replaces is kept as `path`
// followed by "~" (file_replacement.h).
memory_file_written write_memory_file(const std::string& path,
                                      node_ref first);

struct new_memory_file {
  memory_file_written written;
  std::string name;  // the file written: `stem` with its ending
};

// Writes the tree at `first` to a new file, whole or not at all, named
// `stem` + ".bin", or where that is taken `stem` + ".1.bin", `stem` +
// ".2.bin", and so on: never over an existing file or through a link.
new_memory_file write_new_memory_file(const std::string& stem, node_ref first);

// Appends ".bin" to `name` and writes every node from memory_root to that
// file, replacing it whole or not at all. 1 when written, 0 when not.
int save_memory(std::string& name, std::string& messages);

// Appends ".bin" to `name` and appends the file's top-level list to the end
// of the one in memory. 1 once the file is open, whatever it holds; 0 when it
// cannot be opened. A file that ends in a trailer's magic bytes but whose
// trailer fails a check is read by its keys, with a warning. A file whose
// nodes do not all fit in the memory adds nothing, with "Slut på minne!".
int load_memory(std::string& name, std::string& messages);

}  // namespace samtal

#endif
