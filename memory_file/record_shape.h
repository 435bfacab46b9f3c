// The shape of a memory's records, which a trailer holds (trailer_format.h):
// three bits per record, in record order, telling which of its node's links
// (sibling, next, reply) hold a node.
//
// Read in record order, the shape is a pre-order walk: the first record is
// the root; every later record goes to the first link still waiting to be
// filled, where the waiting links are those the bits of the records before
// it announced, a node's sibling before its next before its reply, and the
// links of a node's subtree before those its parent announced after it. A
// shape uses exactly n records when the last link is filled by record n.
#ifndef SAMTAL_MEMORY_FILE_RECORD_SHAPE_H
#define SAMTAL_MEMORY_FILE_RECORD_SHAPE_H

#include <cstdint>

#include "memory_file/trailer_format.h"
#include "store/node.h"

namespace samtal {

// The three bits of record `i` (the shape holds at least i + 1 records).
inline unsigned shape_bits(const unsigned char* shape, std::uint64_t i) {
  const std::uint64_t bit = 3 * i;
  const std::uint64_t byte = bit / 8;
  const unsigned shift = static_cast<unsigned>(bit % 8);
  unsigned bits = shape[byte] >> shift;
  if (shift > 5) bits |= static_cast<unsigned>(shape[byte + 1]) << (8 - shift);
  return bits & 7;
}

// Writes the bits of one record after another into a shape, a byte at a
// time.
struct shape_builder {
  unsigned char* next_byte = nullptr;  // null: no shape is wanted
  unsigned pending = 0;       // bits not yet stored, from the least significant
  unsigned pending_count = 0;  // how many, fewer than 8

  void add(unsigned bits) {
    pending |= bits << pending_count;
    pending_count += 3;
    if (pending_count >= 8) {
      *next_byte++ = static_cast<unsigned char>(pending);
      pending >>= 8;
      pending_count -= 8;
    }
  }

  // Stores the bits of the last, partly used byte.
  void finish() {
    if (pending_count != 0) *next_byte = static_cast<unsigned char>(pending);
  }
};

// The bits of a node's links.
inline unsigned node_shape_bits(const node& n) {
  return (n.sibling != no_node ? shape_sibling_bit : 0) |
         (n.next != no_node ? shape_next_bit : 0) |
         (n.reply != no_node ? shape_reply_bit : 0);
}

// Whether `shape` uses exactly `records` records: counting the links still
// waiting to be filled (the root's at first; each record fills one and
// announces as many as its bits), none is missing for a record before the
// last, and none is left after it. Which link each record fills does not
// change how many wait, so no stack is needed to tell.
inline bool shape_uses_exactly(const unsigned char* shape, std::uint64_t records) {
  static constexpr unsigned char announced[8] = {0, 1, 1, 2, 1, 2, 2, 3};
  std::uint64_t waiting = 1;
  for (std::uint64_t i = 0; i < records; ++i) {
    if (waiting == 0) return false;
    waiting = waiting - 1 + announced[shape_bits(shape, i)];
  }
  return waiting == 0;
}

}  // namespace samtal

#endif
