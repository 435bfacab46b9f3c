// Reading records from a byte source (bytes in memory, or a file read in
// blocks), whatever its kind.
#ifndef SAMTAL_MEMORY_FILE_RECORD_READER_H
#define SAMTAL_MEMORY_FILE_RECORD_READER_H

#include <cstddef>
#include <cstdint>

#include "posix/byte_stream.h"
#include "store/node.h"

namespace samtal {

struct record_reader {
  byte_source source = memory_source(nullptr, 0);
  const unsigned char* data = nullptr;  // the bytes the source handed out last
  std::size_t size = 0;                 // how many
  std::size_t pos = 0;                  // the next unread one
};

record_reader memory_reader(const void* data, std::size_t size);
// The file open at `fd`, from where it is.
record_reader file_reader(int fd);

// The number of bytes the input holds in all, where that is known before
// its end is reached: bytes in memory, or a regular file. False for a pipe
// or a device.
bool input_size(const record_reader& reader, std::uint64_t& size);

// Reads the `count` bytes from byte `offset` of the input into `out`; false
// when they are not all there or a read fails. Only for an input whose size
// is known; the reading goes on from where they end until rewind_input.
bool read_input_at(record_reader& reader, std::uint64_t offset, void* out,
                   std::size_t count);

// Goes back to the input's first byte; false when that cannot be done.
bool rewind_input(record_reader& reader);

// Reads up to `count` bytes; fewer only at the end of the input. A read
// error counts as the end.
std::size_t read_bytes(record_reader& reader, void* out, std::size_t count);

// Reads a whole key; false at the end of the input (a cut-short key is lost).
bool read_key(record_reader& reader, double& key);

// Builds the node whose record has just been announced by `key`, stores it at
// the empty link `at`, and goes on with the records of its whole subtree (its
// sibling, next and reply subtrees), placed by their keys. Returns the first
// lookahead key that none of its tests took (for a well-formed file, the key
// of the record after its subtree), or 0.0 when the input ended, a key below
// 1e-6 came or no node could be had (nodes_refused tells).
double read_node(record_reader& reader, link* at, double key);

// Builds the tree of `records` records, read from the input's first byte and
// placed by `shape` (see shape_placement.h), the first of key `key`, and
// stores it at the empty link `at`, provided every record has the key that
// its place gives it. The shape must use exactly that many records. When a
// record's key does not fit (or the input ends first), nothing is stored at
// `at`, `failed_record` is that record (from 0), and false comes back; false
// too when no node could be had (nodes_refused tells). The nodes built up to
// there are the caller's to give back.
bool read_shaped_nodes(record_reader& reader, link* at, double key,
                       const unsigned char* shape, std::uint64_t records,
                       std::uint64_t& failed_record);

}  // namespace samtal

#endif
