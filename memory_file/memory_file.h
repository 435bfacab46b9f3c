// Saving the whole store to a memory file and loading one into it. The user's
// messages are appended to `messages`; none ends with a line break.
#ifndef SAMTAL_MEMORY_FILE_MEMORY_FILE_H
#define SAMTAL_MEMORY_FILE_MEMORY_FILE_H

#include <cstdint>
#include <string>

#include "store/node.h"

namespace samtal {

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
// it whole or not at all.
memory_file_written write_memory_file(const std::string& path,
                                      node_ref first);

// What a save says of a file written with `out_of_place` records beyond the
// format's limit, which its trailer keeps in place.
std::string beyond_limit_note(std::uint64_t out_of_place);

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
