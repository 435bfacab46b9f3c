// The memory file: a flat sequence of 13-byte records, one per node, in
// pre-order (a node, then its sibling subtree, then its next subtree, then its
// reply subtree). No header, no count, no explicit links: each record's place
// in the tree is told by its position key, derived from the key of the node it
// hangs from.
//
//   bytes 0-7   position key, IEEE 754 binary64, little-endian
//   bytes 8-12  the node's five text bytes, exactly as held in memory
//
// The first record has key 1e-6. For a node with key k, its sibling has key
// (k * 3.0) - 1e-6, its next k * 3.0 and its reply (k * 3.0) + 1e-6, the
// product rounded to double before 1e-6 is subtracted or added. Files written
// with a fused multiply-add differ in the last bits of their keys and are not
// recognised, so this code must be compiled without floating-point
// contraction: the build passes -ffp-contract=off to every target, and each
// product is a statement of its own.
//
// The three keys derived from k are distinct only while k * 3.0 < 2^34, which
// holds for every node at most 32 links from the first record: a memory whose
// nodes all lie at most 33 links deep reads back unchanged.
#ifndef SAMTAL_MEMORY_FILE_RECORD_FORMAT_H
#define SAMTAL_MEMORY_FILE_RECORD_FORMAT_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "posix/little_endian.h"
#include "store/node.h"

namespace samtal {

inline constexpr std::size_t key_size = 8;
inline constexpr std::size_t record_size = key_size + node_text_size;

// Read exactly, a key is key_step times a number whose balanced-ternary
// digits spell the path of links from the first record, which is 1.
inline constexpr double key_step = 1e-6;
inline constexpr double first_key = key_step;

// Deepest link count at which every node is still read back in place.
inline constexpr unsigned deepest_safe_link = 33;

// The three links a record can go to from the node it hangs from, in the
// order a reader tests their keys.
enum class link_kind : unsigned char { sibling, next, reply };

// The link of `n` of that kind (a node's or a const node's).
template <class Node>
auto* child_link(Node& n, link_kind kind) {
  static constexpr node_ref node::*links[] = {&node::sibling, &node::next, &node::reply};
  return &(n.*links[static_cast<unsigned>(kind)]);
}

inline constexpr double next_key(double k) { return k * 3.0; }
inline constexpr double sibling_key(double k) {
  const double product = k * 3.0;
  return product - key_step;
}
inline constexpr double reply_key(double k) {
  const double product = k * 3.0;
  return product + key_step;
}

// The smallest key a node more than deepest_safe_link links from a first
// record of key first_key can have: each derived key grows with the key it is
// derived from, and a sibling's is the smallest of the three, so it is the key
// at the end of a path of siblings alone. A memory written from first_key
// whose keys all lie below it has every node within the safe depth, and
// reads back in place.
inline constexpr double smallest_key_beyond_safe_depth = [] {
  double k = first_key;
  for (unsigned link = 0; link <= deepest_safe_link; ++link) k = sibling_key(k);
  return k;
}();

// A file's first key must be greater than 0.0 for anything to be read; any
// such key is read, every expectation being derived from it (a NaN never is
// one).
inline constexpr bool is_first_key(double key) { return key > 0.0; }

// Every key after the first must be at least this; a NaN never is.
inline constexpr bool is_lookahead_key(double key) { return key >= key_step; }

inline void encode_key(double key, unsigned char* bytes) {
  encode_little_endian(std::bit_cast<std::uint64_t>(key), bytes, key_size);
}

inline double decode_key(const unsigned char* bytes) {
  return std::bit_cast<double>(decode_little_endian(bytes, key_size));
}

}  // namespace samtal

#endif
