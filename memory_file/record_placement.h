// How a reader places records. The record being read has key x; the key that
// follows its record (the lookahead) is tested against the keys its sibling,
// its next and its reply would have, in that order. A test that passes reads
// the announced record into that link, and whatever lookahead comes back from
// that subtree goes on to the remaining tests. A lookahead that passes none is
// handed back to the node above, which tests it against its own remaining
// expectations; one that fits nowhere up to the top ends the reading, and the
// records after it are ignored.
//
// Pending nodes live on an explicit stack (pending_stack.h), so files of any
// shape are read without deep calls. After its reply test a node has nothing
// left to test, so its reply takes over its place on the stack.
//
// The reader (and through it the tool) and the out-of-place count place
// records by their keys with this one template, so the count agrees with
// the reader by construction.
#ifndef SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H

#include <bit>
#include <cstdint>

#include "memory_file/pending_stack.h"
#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

enum class link_kind : unsigned char { sibling, next, reply };

inline double derived_key(double key, link_kind kind) {
  switch (kind) {
    case link_kind::sibling: return sibling_key(key);
    case link_kind::next: return next_key(key);
    case link_kind::reply: break;
  }
  return reply_key(key);
}

// The link of `n` of that kind (a node's or a const node's).
template <class Node>
auto* child_link(Node& n, link_kind kind) {
  static constexpr node_ref node::*links[] = {&node::sibling, &node::next, &node::reply};
  return &(n.*links[static_cast<unsigned>(kind)]);
}

// What a placing's `enter` gives back for a record it took: what it made of
// it, which the records that hang from it are placed by, and the key that
// follows it; `more` is false when there is no such key, it is not a
// lookahead key, or the record could not be taken (the reading ends).
struct entered_record {
  node_ref made;
  bool more;
  double lookahead;
};

// A pending node of place_records: what enter made of it and how many of
// the sibling, next and reply tests it has made; for a placing whose pending
// nodes can repeat, also how many more equal ones (of the same key) lie on
// the stack under it.
template <bool repeats>
struct pending_node {
  node_ref made;
  unsigned char tested;
};

template <>
struct pending_node<true> {
  node_ref made;
  unsigned char tested;
  std::uint16_t more;  // a longer run takes more entries
};

// Places the record announced by `key` at `root` and everything that
// follows it. The caller's `place` does the reading:
//   entered_record place.enter(Place::place_type at)
//     takes the announced record at `at`, and reads the key after it;
//   Place::place_type place.child(node_ref made, link_kind kind)
//     where the sibling, next or reply of what enter made goes;
//   static constexpr bool Place::places_repeat
//     whether enter can make the same thing of many records (then a run of
//     equal pending nodes takes one entry of the stack).
// Returns the first lookahead that no test took, or 0.0 when the reading
// ended (which no expectation ever equals).
template <class Place>
double place_records(typename Place::place_type root, double key, Place& place) {
  // The pending nodes and their keys. The top one is kept in variables of
  // its own, the others on the stack.
  constexpr bool repeats = Place::places_repeat;
  using pending = pending_node<repeats>;
  pending_stack<pending> memory;
  auto below = memory.start();
  const auto push_below = [&below](const pending& node, double node_key) {
    if constexpr (repeats) {
      if (!below.empty() && below.top().made == node.made &&
          below.top().tested == node.tested && below.top().more != 0xFFFF &&
          std::bit_cast<std::uint64_t>(below.top_key()) ==
              std::bit_cast<std::uint64_t>(node_key)) {
        ++below.top().more;
        return;
      }
    }
    below.push(node, node_key);
  };
  entered_record record = place.enter(root);
  if (!record.more) return 0.0;
  pending top{};
  top.made = record.made;
  double top_key = key;
  for (;;) {
    const double lookahead = record.lookahead;
    // The tests not yet made, in order; each calls `child` with its own
    // kind, so that the kind is known where the call is inlined.
    const node_ref parent = top.made;
    switch (top.tested) {
      case 0:
        if (lookahead == sibling_key(top_key)) {
          top.tested = 1;
          push_below(top, top_key);
          record = place.enter(place.child(parent, link_kind::sibling));
          break;
        }
        [[fallthrough]];
      case 1:
        if (lookahead == next_key(top_key)) {
          top.tested = 2;
          push_below(top, top_key);
          record = place.enter(place.child(parent, link_kind::next));
          break;
        }
        [[fallthrough]];
      default:
        if (lookahead == reply_key(top_key)) {
          // After its reply test a node has nothing left to test: its reply
          // takes its place.
          record = place.enter(place.child(parent, link_kind::reply));
          break;
        }
        // Handed back to the node below.
        if (below.empty()) return lookahead;
        top = below.top();
        top_key = below.top_key();
        if constexpr (repeats) {
          if (top.more != 0) {
            --below.top().more;
            top.more = 0;
            continue;
          }
        }
        below.pop();
        continue;
    }
    if (!record.more) return 0.0;
    top = pending{};
    top.made = record.made;
    top_key = lookahead;
  }
}

}  // namespace samtal

#endif
