// How a reader places records by a shape instead of their keys. The shape
// gives three bits per record, in record order (trailer_format.h).
//
// Read in record order, the shape is a pre-order walk: the first record is
// the root; every later record goes to the first link still waiting to be
// filled, where the waiting links are those the bits of the records before
// it announced, a node's sibling before its next before its reply, and the
// links of a node's subtree before those its parent announced after it. A
// shape uses exactly n records when the last link is filled by record n.
#ifndef SAMTAL_MEMORY_FILE_SHAPE_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_SHAPE_PLACEMENT_H

#include <cstddef>
#include <cstdint>

#include "memory_file/pending_stack.h"
#include "memory_file/record_placement.h"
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

// Places `records` records by `shape`, the first at `root` with key `key`.
// The caller's `place` does the reading:
//   bool place.enter(const Frame& at, double key)
//     takes the next record at `at`, where its key must be `key`; false
//     ends the placing;
//   Frame place.child(const Frame& parent, link_kind kind)
//     where the parent's sibling, next or reply goes;
//   static constexpr bool place.checks_keys
//     false when the keys do not matter (and then are not computed).
// True when every record was taken and the shape used exactly `records`.
template <class Frame, class Place>
bool place_by_shape(const unsigned char* shape, std::uint64_t records,
                    Frame root, double key, Place& place) {
  // The links waiting to be filled and their keys, the next one on top. A
  // record's children go on without a branch on which of them exist, reply
  // first so that the sibling is taken next.
  constexpr bool keyed = Place::checks_keys;
  pending_stack<Frame, keyed> memory;
  auto waiting = memory.start();
  waiting.push(root, key);
  for (std::uint64_t i = 0; i < records; ++i) {
    if (waiting.empty()) return false;
    const Frame at = waiting.top();
    const double at_key = waiting.top_key();
    waiting.pop();
    if (!place.enter(at, at_key)) return false;
    waiting.make_room(3);
    const unsigned bits = shape_bits(shape, i);
    waiting.push_if((bits & shape_reply_bit) != 0, place.child(at, link_kind::reply),
                    keyed ? reply_key(at_key) : 0.0);
    waiting.push_if((bits & shape_next_bit) != 0, place.child(at, link_kind::next),
                    keyed ? next_key(at_key) : 0.0);
    waiting.push_if((bits & shape_sibling_bit) != 0,
                    place.child(at, link_kind::sibling),
                    keyed ? sibling_key(at_key) : 0.0);
  }
  return waiting.empty();
}

}  // namespace samtal

#endif
