// Reading a memory file into a tree of its own, apart from memory_root, with
// an account of how the load went: how many records the file holds, how many
// of them the load placed, and whether the file ends in the middle of a
// record. The placing is the program's own load, record for record: by the
// trailer's shape when the file ends in a trailer that passes every check,
// else by the keys. Every input is read as the program reads it, a block at a
// time, so a load costs the memory of its nodes and little more: a regular
// file, and a stream (a pipe, a device), which has no trailer and is read by
// its keys. A stream is read no further than the load reads it, unless the
// records after where the load stops are to be counted: then the rest of a
// pipe is read and counted, not kept (a device, which need have no end, as
// /dev/zero, is still read no further). A load that runs out of memory
// gives back what it built and throws std::bad_alloc, as the tool's other
// allocations do.
#ifndef SAMTAL_MEMORY_FILE_LOADED_FILE_H
#define SAMTAL_MEMORY_FILE_LOADED_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory_file/record_format.h"
#include "memory_file/trailer.h"
#include "store/node.h"

namespace samtal {

struct loaded_file {
  // A regular file's permission bits; all of them (0777) for anything else.
  mode_t mode = 0777;
  // Every record of the input is counted; false for a stream whose load
  // stopped before its end and whose rest was not counted, where `records`
  // are those the load read.
  bool all_counted = true;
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

// Loads `size` bytes at `data` as a memory file.
void load_bytes(const void* data, std::size_t size, loaded_file& file);

// What a load of a stream does with the rest, after where the load stops.
enum class stream_rest { left, counted };

// Reads the file `path` (taken as given, nothing appended) and loads it.
// False when it cannot be read, or is a folder.
bool load_file(const std::string& path, loaded_file& file,
               stream_rest rest = stream_rest::left);

// Reads the file `path` and builds its tree at the empty link `at`, as
// load_file does; sets `*mode`, where given, to the file's permission bits.
bool load_tree(const std::string& path, link* at, mode_t* mode = nullptr);

}  // namespace samtal

#endif
