// The records of a memory file as a reader takes them: whole records, a
// block at a time, from bytes in memory or from a file read through the
// disk (posix/disk.h). A block holds whole records only: the bytes of a
// record cut by the end of a read are carried to the front of the next
// block, so a reader never meets a record split in two. What is left at the
// end of the input, fewer bytes than a record, is the tail: a record cut
// short.
#ifndef SAMTAL_MEMORY_FILE_RECORD_INPUT_H
#define SAMTAL_MEMORY_FILE_RECORD_INPUT_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "memory_file/record_format.h"

namespace samtal {

struct record_input {
  // Whole records from `next` to `end`, the next one to take first; once the
  // input has ended, the tail's bytes follow `end`.
  const unsigned char* next = nullptr;
  const unsigned char* end = nullptr;
  std::size_t tail = 0;  // bytes of the tail, once the input has ended
  bool ended = false;    // no more records will come

  int fd = -1;  // a file, read through the disk; -1 for bytes in memory
  const unsigned char* bytes = nullptr;  // in memory: all of them
  std::uint64_t size = 0;                // in memory, or a regular file: how many
  bool size_known = false;               // false for a pipe or a device
  std::uint64_t offset = 0;  // where the next read starts, from the input's start
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();  // where records stop
  bool read_failed = false;  // a read failed; the input ended there
  int read_error = 0;        // its errno

  // A file's block, and the bytes of a record its last read cut, which go to
  // the front of the next.
  std::vector<unsigned char> block;
  bool block_filled = false;  // the last read filled the block
  unsigned char carried[record_size];
  std::size_t carried_size = 0;
};

// A record as a reader takes it: its key, and its text bytes (five, or
// fewer in a tail).
struct record_view {
  double key;
  const unsigned char* text;
  std::size_t text_size;
};

// All `size` bytes at `data`.
record_input memory_input(const void* data, std::size_t size);

// The file open at `fd`, from its first byte for a regular file, from where
// it is for a pipe or a device.
record_input file_input(int fd);

// Makes the next whole records available from `next` to `end`; false when
// there are none, the input having ended (a read error counts as the end).
bool more_records(record_input& in);

// Takes the next record: a whole one, or else the tail where it holds a
// whole key (a record cut short inside its text); false when there is none.
bool take_record(record_input& in, record_view& record);

// Reads the `count` bytes from byte `offset` of an input whose size is known
// into `out`; false when they are not all there. For what lies beyond the
// records (a trailer), read before them: start_records then goes back to
// the first record.
bool read_bytes_at(record_input& in, std::uint64_t offset, void* out, std::size_t count);

// Starts the records again from the input's first byte, up to byte `limit`
// (where the records of a file with a trailer end); false when the input
// cannot go back there.
bool start_records(record_input& in,
                   std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

}  // namespace samtal

#endif
