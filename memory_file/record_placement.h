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
// without deep calls. Its top is always the node of the record just read,
// which has made none of its tests; its three are made at once. A node whose
// sibling or next test passes waits below the nodes of that subtree for its
// remaining tests (waiting_tests.h), which a lookahead handed back meets
// there. After its reply test a node has nothing left to test, so its reply
// takes over its place on the stack.
//
// The reader (and through it the tool) and the out-of-place count place
// records by their keys with this one template, so the count agrees with
// the reader by construction.
#ifndef SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_RECORD_PLACEMENT_H

#include <algorithm>
#include <cstddef>

#include "memory_file/record_format.h"
#include "memory_file/waiting_tests.h"
#include "store/node.h"

namespace samtal {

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

// The top of a placing's stack, kept in variables of its own: the node of
// the record just read, its key, and the key that follows it.
struct stack_top {
  node_ref made;
  double key;
  double lookahead;
};

// Places the record that top.lookahead announces; false when the reading
// ends, with top.lookahead the key that no test took, or 0.0. At hand: the
// record and room for it near the stack's bottom are at hand
// (place.records_ready(), below.room_ready()), so that no step calls out.
template <bool at_hand, class Place, class Below>
[[gnu::always_inline]] inline bool place_next(Place& place, Below& below, stack_top& top) {
  const double lookahead = top.lookahead;
  typename Place::place_type at;
  if (lookahead == sibling_key(top.key)) {
    below.template push<at_hand>(top.made, link_kind::sibling, top.key);
    at = place.child(top.made, link_kind::sibling);
  } else if (lookahead == next_key(top.key)) {
    below.template push<at_hand>(top.made, link_kind::next, top.key);
    at = place.child(top.made, link_kind::next);
  } else if (lookahead == reply_key(top.key)) {
    at = place.child(top.made, link_kind::reply);
  } else {
    // Handed back to the nodes below.
    const taken_test taken = below.template take<at_hand>(lookahead);
    if (!taken.found) return false;
    at = place.child(taken.made, taken.kind);
  }
  entered_record record;
  if constexpr (at_hand) {
    record = place.enter_ready(at);
  } else {
    record = place.enter(at);
  }
  if (!record.more) {
    top = {record.made, lookahead, 0.0};
    return false;
  }
  top = {record.made, lookahead, record.lookahead};
  return true;
}

template <class Place, class Below>
struct ready_run {
  Place place;
  Below below;
  stack_top top;
  bool ended;  // the reading ended
};

// Places records for as long as they are at hand. A function of its own,
// which takes the placing and gives it back by value, so that all it works
// with stays in registers. A step takes one record and adds at most one
// node to the stack.
template <class Place, class Below>
[[gnu::noinline]] ready_run<Place, Below> place_ready_records(Place place, Below below,
                                                               stack_top top) {
  for (;;) {
    std::size_t steps = std::min(place.records_ready(), below.room_ready());
    if (steps == 0) return {place, below, top, false};
    do {
      if (!place_next<true>(place, below, top)) return {place, below, top, true};
    } while (--steps != 0);
  }
}

// Places the record announced by `key` at `root` and everything that
// follows it, with the nodes that wait below kept by the caller, who can go
// on from where the reading ended: `below` as it was left, and `top` the
// last record taken (what enter made of it, no_node if nothing, and its
// key). The caller's `place` does the reading:
//   entered_record place.enter(Place::place_type at)
//     takes the announced record at `at`, and reads the key after it;
//   Place::place_type place.child(node_ref made, link_kind kind)
//     where the sibling, next or reply of what enter made goes;
//   static constexpr bool Place::places_repeat
//     whether enter can make the same thing of many records (then a run of
//     equal pending nodes takes one entry of the stack);
// and, for a placing that holds records ahead (a block's bytes and nodes
// taken for them), which is copied to place them:
//   std::size_t place.records_ready() const
//     how many records enter can take from what it holds;
//   entered_record place.enter_ready(Place::place_type at)
//     enter, for those records, with no call out.
// Returns the first lookahead that no test took, or 0.0 when the reading
// ended (which no expectation ever equals).
template <class Place, class Below>
double place_records_from(typename Place::place_type root, double key, Place& place,
                          Below& below, stack_top& top) {
  const entered_record record = place.enter(root);
  top = {record.made, key, 0.0};
  if (!record.more) return 0.0;
  top.lookahead = record.lookahead;
  for (;;) {
    if constexpr (requires { place.enter_ready(root); }) {
      if (place.records_ready() != 0 && below.room_ready() != 0) {
        const auto run = place_ready_records(place, below, top);
        place = run.place;
        below = run.below;
        top = run.top;
        if (run.ended) return top.lookahead;
      }
    }
    if (!place_next<false>(place, below, top)) return top.lookahead;
  }
}

// place_records_from with a stack of its own.
template <class Place>
double place_records(typename Place::place_type root, double key, Place& place) {
  waiting_tests<Place::places_repeat> waiting;
  auto below = waiting.start();
  stack_top top;
  return place_records_from(root, key, place, below, top);
}

}  // namespace samtal

#endif
