// Reading a memory file into a tree of its own, apart from memory_root, with
// an account of how the load went: how many records the file holds, how many
// of them the load placed, and whether the file ends in the middle of a
// record. The placing is the program's own load, record for record: by the
// trailer's shape when the file ends in a trailer that passes every check,
// else by the keys. A regular file is read as the program reads it, a block
// at a time, so a load costs the memory of its nodes and little more;
// anything else (a pipe, a device), which cannot be read a second time, is
// read whole first and kept. A load that runs out of memory gives back what
// it built and throws std::bad_alloc, as the tool's other allocations do.
#ifndef SAMTAL_MEMORY_FILE_LOADED_FILE_H
#define SAMTAL_MEMORY_FILE_LOADED_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "memory_file/trailer.h"
#include "store/node.h"

namespace samtal {

struct loaded_file {
  // The whole input, when it was not a regular file; empty for one that was.
  std::vector<unsigned char> bytes;
  bool regular = false;      // a regular file: it may be read again
  // A regular file's permission bits; all of them (0777) for anything else.
  mode_t mode = 0777;
  link first = no_node;      // the tree the load built; empty when it built none
  file_trailer trailer;      // the trailer at the file's end, if any
  // Records in the file: the trailer's n when it is valid, else every 13
  // bytes, a cut-short last record too (a faulty trailer's bytes included).
  std::uint64_t records = 0;
  std::uint64_t placed = 0;   // records the load turned into nodes
  std::size_t tail_bytes = 0;  // bytes of a cut-short last record; 0 if none
  bool first_key_read = false;  // the file holds a whole first key
  double first_key = 0.0;       // that key, when read
};

// Records the load did not place: those after the first key that fits
// nowhere, all of them when the first key is not above 0.0, and a cut-short
// last record too short to hold a key. None when the trailer placed them.
inline std::uint64_t records_ignored(const loaded_file& file) {
  return file.records - file.placed;
}

// True when the file's trailer, not its keys, placed the records.
inline bool placed_by_trailer(const loaded_file& file) {
  return file.trailer.state == trailer_state::valid;
}

// The file starts with a key that a load reads but a save does not write:
// above 0.0 and other than first_key.
inline bool other_first_key(const loaded_file& file) {
  return file.first_key_read && is_first_key(file.first_key) &&
         file.first_key != first_key;
}

// Loads `size` bytes at `data` as a memory file, keeping a copy of them.
void load_bytes(const void* data, std::size_t size, loaded_file& file);

// Reads the file `path` (taken as given, nothing appended) and loads it.
// False when it cannot be read, or is a folder.
bool load_file(const std::string& path, loaded_file& file);

// Reads the file `path` and builds its tree at the empty link `at`, as
// load_file does; sets `*mode`, where given, to the file's permission bits.
bool load_tree(const std::string& path, link* at, mode_t* mode = nullptr);

}  // namespace samtal

#endif
