// Writing records: buffered in large blocks and handed to a file descriptor,
// or kept in memory when there is none.
#ifndef SAMTAL_MEMORY_FILE_RECORD_WRITER_H
#define SAMTAL_MEMORY_FILE_RECORD_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/node.h"

namespace samtal {

struct record_writer {
  int fd = -1;                       // -1: every byte stays in `bytes`
  std::vector<unsigned char> bytes;  // written but not yet handed to fd
  bool failed = false;               // a write to fd failed; later ones are dropped
  double largest_key = 0.0;          // the largest key written so far
};

// Hands the buffered bytes to the file descriptor; false once any write
// has failed.
bool flush_records(record_writer& writer);

// Appends `size` bytes after the records, handing full blocks on to the
// file descriptor.
void write_bytes(record_writer& writer, const void* data, std::size_t size);

// Writes the subtree starting at `first`, which has key `key`, in record
// order; returns the number of records written (0 for no_node). Once a
// write to the file descriptor fails, the walk stops there: a save that
// cannot be completed ends at once, however large the memory.
std::uint64_t write_node(record_writer& writer, node_ref first, double key);

}  // namespace samtal

#endif
