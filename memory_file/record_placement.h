// How a reader places records. The record being read has key x; the key that
// follows its record (the lookahead) is tested against the keys its sibling,
// its next and its reply would have, in that order. A test that passes reads
// the announced record into that link, and whatever lookahead comes back from
// that subtree goes on to the remaining tests. A lookahead that passes none is
// handed back to the node above, which tests it against its own remaining
// expectations; one that fits nowhere up to the top ends the reading, and the
// records after it are ignored.
//
// Pending nodes live on an explicit stack, so files of any shape are read
// without deep calls. After its reply test a node has nothing left to test,
// so its reply takes over its place on the stack.
//
// The reader (and through it the tool) and the out-of-place count place
// records by their keys with this one template, so the count agrees with
// the reader by construction.
#ifndef SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H

#include <vector>

#include "memory_file/record_format.h"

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

// Places the record announced by `key` at `root` and everything that follows
// it. The caller's `place` does the reading:
//   bool place.enter(Frame& at, double& lookahead)
//     takes the announced record at `at` and reads the key after it; false
//     when there is none or it is not a lookahead key (the reading ends);
//   Frame place.child(const Frame& parent, link_kind kind)
//     where the parent's sibling, next or reply goes.
// Returns the first lookahead that no test took, or 0.0 when the reading
// ended (which no expectation ever equals).
template <class Frame, class Place>
double place_records(Frame root, double key, Place& place) {
  struct pending {
    Frame at;
    double key;
    int tested;  // how many of the sibling, next and reply tests are made
  };
  std::vector<pending> stack;
  stack.reserve(64);
  double lookahead = 0.0;
  if (!place.enter(root, lookahead)) return 0.0;
  stack.push_back({root, key, 0});
  for (;;) {
    pending& top = stack.back();
    // The tests not yet made, in order; each calls `child` with its own
    // kind, so that the kind is known where the call is inlined.
    Frame at;
    switch (top.tested) {
      case 0:
        if (lookahead == sibling_key(top.key)) {
          top.tested = 1;
          at = place.child(top.at, link_kind::sibling);
          break;
        }
        [[fallthrough]];
      case 1:
        if (lookahead == next_key(top.key)) {
          top.tested = 2;
          at = place.child(top.at, link_kind::next);
          break;
        }
        [[fallthrough]];
      default:
        if (lookahead == reply_key(top.key)) {
          at = place.child(top.at, link_kind::reply);
          stack.pop_back();
          break;
        }
        stack.pop_back();
        if (stack.empty()) return lookahead;
        continue;
    }
    const double announced = lookahead;
    if (!place.enter(at, lookahead)) return 0.0;
    stack.push_back({at, announced, 0});
  }
}

}  // namespace samtal

#endif
