// Reading a memory file into a tree of its own, apart from memory_root, with
// an account of how the load went: how many records the file holds, how many
// of them the load placed, and whether the file ends in the middle of a
// record. The placing is the program's own load, record for record: by the
// trailer's shape when the file ends in a trailer that passes every check,
// else by the keys.
#ifndef SAMTAL_MEMORY_FILE_LOADED_FILE_H
#define SAMTAL_MEMORY_FILE_LOADED_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory_file/trailer.h"
#include "store/node.h"

namespace samtal {

struct loaded_file {
  std::vector<unsigned char> bytes;  // the whole file
  link first = no_node;      // the tree the load built; empty when it built none
  trailer found;             // the trailer at the file's end, if any
  // Records in the file: the trailer's n when it is valid, else every 13
  // bytes, a cut-short last record too (a faulty trailer's bytes included).
  std::uint64_t records = 0;
  std::uint64_t placed = 0;   // records the load turned into nodes
  std::size_t tail_bytes = 0;  // bytes of a cut-short last record; 0 if none
  bool first_key_read = false;  // the file holds a whole first key
  double first_key = 0.0;       // that key, when read
  bool out_of_memory = false;  // memory ran out: the load built nothing
};

// Records the load did not place: those after the first key that fits
// nowhere, all of them when the first key is not above 0.0, and a cut-short
// last record too short to hold a key. None when the trailer placed them.
inline std::uint64_t records_ignored(const loaded_file& file) {
  return file.records - file.placed;
}

// Loads `size` bytes at `data` as a memory file.
void load_bytes(const void* data, std::size_t size, loaded_file& file);

// True when the file's trailer, not its keys, placed the records.
inline bool placed_by_trailer(const loaded_file& file) {
  return file.found.state == trailer_state::valid;
}

// Reads the file `path` (taken as given, nothing appended) and loads it.
// False when it cannot be read, or is a folder.
bool load_file(const std::string& path, loaded_file& file);

}  // namespace samtal

#endif
