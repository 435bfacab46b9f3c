// The whole contents of a memory file, both ways: the records, and after them
// a trailer when the keys alone would not put every record back at its
// place. Every save and every load, of the program and of the tool, goes
// through these two.
#ifndef SAMTAL_MEMORY_FILE_FILE_CONTENTS_H
#define SAMTAL_MEMORY_FILE_FILE_CONTENTS_H

#include <cstdint>

#include "memory_file/record_input.h"
#include "memory_file/record_writer.h"
#include "memory_file/trailer.h"
#include "store/node.h"

namespace samtal {

struct contents_written {
  std::uint64_t records = 0;
  // The records that a reading by the keys alone would not put back at
  // their place (the exact count); the trailer is written when it is not 0.
  std::uint64_t out_of_place = 0;
};

// Writes every node of the tree at `first` in record order from first_key,
// then the trailer when one is needed.
contents_written write_contents(record_writer& writer, node_ref first);

// What a reading of a memory file found.
struct contents_read {
  file_trailer trailer;  // what the end of the input held, and the verdict
  bool first_key_read = false;  // the input holds a whole first key
  double first_key = 0.0;       // that key, when read
  std::uint64_t placed = 0;     // records turned into nodes
  // The reading by keys ended at a key that fits nowhere (the records after
  // it were ignored): that key; 0.0 otherwise.
  double left = 0.0;
  // No memory could be had for a record's node or for the reading itself:
  // nothing was stored at `at`, and the nodes the reading had made are
  // handed out again.
  bool out_of_memory = false;
  bool read_failed = false;  // a read of the input failed; it ended there
  int read_error = 0;        // its errno
};

// Builds the tree the input holds at the empty link `at`: by the trailer's
// shape when the input ends in a trailer that passes every check, else by
// the keys (nothing at all when the first key is not greater than 0.0). The
// tree is stored whole or, when memory runs out, not at all. The input is
// read once from its start, its trailer first; only where a record's key
// fails the trailer's check are the records read again, by their keys.
void read_contents(record_input& in, link* at, contents_read& read);

}  // namespace samtal

#endif
