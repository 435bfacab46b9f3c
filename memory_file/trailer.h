// Writing a trailer after the records, and checking the trailer at a
// file's end (the layout is in trailer_format.h).
#ifndef SAMTAL_MEMORY_FILE_TRAILER_H
#define SAMTAL_MEMORY_FILE_TRAILER_H

#include <cstdint>
#include <vector>

#include "memory_file/record_input.h"
#include "memory_file/record_writer.h"
#include "store/node.h"

namespace samtal {

enum class trailer_state : unsigned char {
  none,    // the file does not end in the magic bytes (or its end is unknown)
  unread,  // every check that needs no record passes: read the records by the shape
  valid,   // every check passes: the records are read by the shape
  faulty,  // it ends in the magic bytes but fails a check: read by the keys
};

// The checks of a trailer, in the order they are made; the first that fails.
enum class trailer_fault : unsigned char {
  none,
  too_short,   // the file is shorter than the smallest file with a trailer
  no_records,  // the footer's n is 0
  size,        // the file's size is not that of n records and their trailer
  end_record,  // the 13 bytes after the n records are not the end record
  checksum,    // the shape's CRC-32 is not the footer's
  unused_bits, // the unused high bits of the shape's last byte are not zero
  shape,       // the shape does not use exactly n records
  first_key,   // the first key is not greater than 0.0
  key,         // a record's key is not the one its parent's key gives it
};

// What the end of a file held, and the verdict on it.
struct file_trailer {
  trailer_state state = trailer_state::none;
  trailer_fault fault = trailer_fault::none;
  std::uint64_t records = 0;       // the footer's n, once it is read
  std::uint64_t faulty_record = 0;  // for a faulty key: its record, from 0
  std::vector<unsigned char> shape;  // when unread or valid
};

// Reads the end of the input, once, before its records: its footer, and
// where that ends in the magic bytes, the end record and the shape. Makes
// every check of the trailer that needs no record, in order, and sets
// `trailer` to what they found: state `unread` where all passed, with the
// shape read, or `faulty` with the first that failed. The checks of the
// records' keys are made as the records are read by the shape. An input whose size is
// not known (a pipe) has no trailer; a read that fails before the magic
// bytes are seen makes the trailer `none`.
void check_trailer(record_input& in, file_trailer& trailer);

// Appends the trailer of `records` records of the given shape, which the
// writer has just written.
void write_trailer(record_writer& writer, const std::vector<unsigned char>& shape,
                   std::uint64_t records);

}  // namespace samtal

#endif
