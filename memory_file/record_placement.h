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

// Places the record announced by `key` at `root` and everything that
// follows it. The caller's `place` does the reading:
//   entered_record place.enter(Place::place_type at)
//     takes the announced record at `at`, and reads the key after it;
//   Place::place_type place.child(node_ref made, link_kind kind)
//     where the sibling, next or reply of what enter made goes.
// Returns the first lookahead that no test took, or 0.0 when the reading
// ended (which no expectation ever equals).
template <class Place>
double place_records(typename Place::place_type root, double key, Place& place) {
  // The pending nodes: what enter made of each, how many of the sibling,
  // next and reply tests it has made, and its key. The top one is kept in
  // variables of its own, the others on the stack.
  struct pending {
    node_ref made;
    unsigned char tested;
  };
  pending_stack<pending> memory;
  auto below = memory.start();
  entered_record record = place.enter(root);
  if (!record.more) return 0.0;
  pending top{record.made, 0};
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
          below.push(top, top_key);
          record = place.enter(place.child(parent, link_kind::sibling));
          break;
        }
        [[fallthrough]];
      case 1:
        if (lookahead == next_key(top_key)) {
          top.tested = 2;
          below.push(top, top_key);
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
        below.pop();
        continue;
    }
    if (!record.more) return 0.0;
    top = {record.made, 0};
    top_key = lookahead;
  }
}

}  // namespace samtal

#endif
