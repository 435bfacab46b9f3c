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
  switch (kind) {
    case link_kind::sibling: return &n.sibling;
    case link_kind::next: return &n.next;
    case link_kind::reply: break;
  }
  return &n.reply;
}

// Places the record announced by `key` at `root` and everything that
// follows it. The caller's `place` does the reading:
//   bool place.enter(Place::place_type at, node_ref& made, double& lookahead)
//     takes the announced record at `at`, and reads the key after it; false
//     when there is none or it is not a lookahead key (the reading ends);
//     `made` is what the records that hang from it are placed by;
//   Place::place_type place.child(node_ref made, link_kind kind)
//     where the sibling, next or reply of what enter made goes.
// Returns the first lookahead that no test took, or 0.0 when the reading
// ended (which no expectation ever equals).
template <class Place>
double place_records(typename Place::place_type root, double key, Place& place) {
  // The pending nodes: what enter made of each, how many of the sibling,
  // next and reply tests it has made, and its key.
  struct pending {
    node_ref made;
    unsigned char tested;
  };
  pending_stack<pending> memory;
  auto stack = memory.start();
  double lookahead = 0.0;
  node_ref made = no_node;
  if (!place.enter(root, made, lookahead)) return 0.0;
  stack.push({made, 0}, key);
  for (;;) {
    pending& top = stack.top();
    const double top_key = stack.top_key();
    const node_ref parent = top.made;
    const double announced = lookahead;
    // The tests not yet made, in order; each calls `child` with its own
    // kind, so that the kind is known where the call is inlined.
    bool entered;
    switch (top.tested) {
      case 0:
        if (lookahead == sibling_key(top_key)) {
          top.tested = 1;
          entered = place.enter(place.child(parent, link_kind::sibling), made, lookahead);
          break;
        }
        [[fallthrough]];
      case 1:
        if (lookahead == next_key(top_key)) {
          top.tested = 2;
          entered = place.enter(place.child(parent, link_kind::next), made, lookahead);
          break;
        }
        [[fallthrough]];
      default:
        stack.pop();
        if (lookahead == reply_key(top_key)) {
          entered = place.enter(place.child(parent, link_kind::reply), made, lookahead);
          break;
        }
        if (stack.empty()) return lookahead;
        continue;
    }
    if (!entered) return 0.0;
    stack.push({made, 0}, announced);
  }
}

}  // namespace samtal

#endif
