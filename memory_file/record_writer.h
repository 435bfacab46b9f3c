// Writing records to a byte sink (kept in memory, or handed to a file a block
// at a time), whatever its kind.
#ifndef SAMTAL_MEMORY_FILE_RECORD_WRITER_H
#define SAMTAL_MEMORY_FILE_RECORD_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "posix/byte_sink.h"
#include "store/node.h"

namespace samtal {

struct record_writer {
  byte_sink sink = memory_sink();    // where the bytes go
  std::vector<unsigned char> bytes;  // written but not yet handed on: in
                                     // memory, every byte written
  bool failed = false;               // a write failed; later ones are dropped
  int error = 0;                     // the failed write's errno
  double largest_key = 0.0;          // the largest key written so far
};

// Hands the bytes gathered on to the sink; false once any write has failed.
bool flush_records(record_writer& writer);

// Appends `size` bytes after the records, handing them on as the sink
// gathers them.
void write_bytes(record_writer& writer, const void* data, std::size_t size);

// Writes the whole subtree starting at the node `first` (it, its sibling,
// next and reply subtrees), which has key `key`, in record order; returns
// the number of records written (0 for no_node). Once a write fails, the
// walk stops there: a save that cannot be completed ends at once, however
// large the memory.
std::uint64_t write_node(record_writer& writer, node_ref first, double key);

}  // namespace samtal

#endif
