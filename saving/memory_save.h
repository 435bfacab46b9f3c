// Saving a tree of the store to a memory file, whole or not at all: the
// records (and the trailer a tree beyond the format's limit needs) go to a
// temporary file beside the file being replaced, which then takes its name
// (file_replacement.h); the file replaced is kept as NAME~. A save says
// nothing: it returns what happened, for the program or the tool to word.
#ifndef SAMTAL_SAVING_MEMORY_SAVE_H
#define SAMTAL_SAVING_MEMORY_SAVE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "memory_file/memory_name.h"
#include "saving/file_replacement.h"
#include "store/node.h"

namespace samtal {

// How writing a tree to a memory file went.
struct memory_file_written {
  bool opened = false;  // the file could be created, or opened to be replaced
  bool whole = false;   // every record was written and the file replaced
  int error = 0;        // where a step failed: its errno (0 for a shortage of memory)
  std::uint64_t records = 0;
  // Records that the keys alone would not put back at their place: nonzero
  // only for a tree deeper than the format keeps apart, and then the file
  // holds a trailer that keeps their places.
  std::uint64_t out_of_place = 0;
};

// Writes the tree at `first` to the file `path` (taken as given), replacing
// it whole or not at all; a regular file it replaces is kept as `path`
// followed by "~" (file_replacement.h). `mode` limits the new file's
// permission bits (the modes of the files the tree was read from, joined
// with &; any_mode for none): a new file gets it, a replaced one keeps its
// own mode less the bits `mode` lacks.
memory_file_written write_memory_file(const std::string& path, node_ref first,
                                      mode_t mode = any_mode);

struct new_memory_file {
  memory_file_written written;
  std::string name;  // the file written: `stem` with its ending
};

// Writes the tree at `first` to a new file, whole or not at all, named
// `stem` + `ending` + ".bin", or where that is taken `stem` + `ending` +
// ".1.bin", then ".2.bin", and so on: never over an existing file or through
// a link. Where such a name is longer than its folder allows, the stem's
// last component is shortened (saving/fitted_name.h). With the mode `mode`
// (as above).
new_memory_file write_new_memory_file(const std::string& stem, std::string_view ending,
                                      node_ref first, mode_t mode = any_mode);

struct memory_saved {
  std::string path;  // the file: the name with ".bin"
  memory_file_written written;
};

// Writes every node from memory_root to the file of the memory named
// `name` (the name with ".bin"), replacing it whole or not at all, with its
// mode limited by `mode` (as above).
memory_saved save_memory(std::string_view name, mode_t mode = any_mode);

}  // namespace samtal

#endif
