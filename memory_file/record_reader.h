// Reading records: from a file descriptor in large blocks, or from bytes
// already in memory.
#ifndef SAMTAL_MEMORY_FILE_RECORD_READER_H
#define SAMTAL_MEMORY_FILE_RECORD_READER_H

#include <cstddef>
#include <vector>

#include "store/node.h"

namespace samtal {

struct record_reader {
  int fd = -1;  // -1: only `data` is read
  const unsigned char* data = nullptr;
  std::size_t size = 0;  // bytes at `data`
  std::size_t pos = 0;   // the next unread byte at `data`
  std::vector<unsigned char> block;  // holds what was read from fd
};

record_reader memory_reader(const void* data, std::size_t size);

// Reads up to `count` bytes; fewer only at the end of the input. A read
// error counts as the end.
std::size_t read_bytes(record_reader& reader, void* out, std::size_t count);

// Reads a whole key; false at the end of the input (a cut-short key is lost).
bool read_key(record_reader& reader, double& key);

// Builds the node whose record has just been announced by `key`, stores it at
// the empty link `at`, and goes on with the records that belong below it.
// Returns the first lookahead key that none of its tests took (for a
// well-formed file, the key of the record after its subtree), or 0.0 when the
// input ended or a key below 1e-6 came.
double read_node(record_reader& reader, link* at, double key);

}  // namespace samtal

#endif
