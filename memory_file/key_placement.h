// Where a reading by keys puts each record. The record just placed has key
// x; the key of the record after it is tested against the keys its sibling,
// its next and its reply would have, in that order. A test that passes puts
// the record at that link. A key that passes none is handed back to the
// nodes placed before, nearest first, each testing it against what it still
// expects; one that fits nowhere ends the reading, and the records after it
// are ignored.
//
// The nodes with tests left wait on an explicit stack, so files of any shape
// are read without deep calls. A node whose sibling or next test passes
// waits below the nodes of that subtree for its remaining tests, in the
// order next, reply; after its reply test a node has nothing left to test
// and goes. Every node on the stack lies deeper in the tree than the one
// below it.
//
// The reader and the out-of-place count place records with this one code,
// so the count agrees with the reader by construction. What a place holds
// is a node_ref: for the reader the node it made for the record, for the
// count the node of the memory being written that lies at that place (none
// once a record has gone off the memory's tree).
#ifndef SAMTAL_MEMORY_FILE_KEY_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_KEY_PLACEMENT_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "memory_file/pending_stack.h"
#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

// A node waiting for its tests: what lies at its place and the last test it
// passed (its sibling's or its next's). With `repeats`, `more` equal ones
// (the same place, the same test, the same key) lie under it in one entry:
// off the memory's tree every place holds none, and a long run of records
// that the keys alone would put there leaves a run of equal places, which
// takes no room. The reader's places are all different.
template <bool repeats>
struct waiting_node {
  node_ref made;
  link_kind passed;
  std::uint16_t more;
};

// The nodes waiting for their tests, and the cursor on them
// (pending_stack.h). The cursor, the record just placed (which has made none
// of its tests yet) and its key are the caller's to keep in variables of
// their own, so that they stay in registers while nodes are written.
template <bool repeats>
using waiting_nodes = pending_stack<waiting_node<repeats>>;
template <bool repeats>
using waiting_cursor = typename waiting_nodes<repeats>::cursor;

// Where a record goes: the link `kind` of what lies at `parent`, or, where
// `kind` is fits_nowhere, nowhere: the reading ends. (Two words of one
// size, so that it is passed in registers.)
inline constexpr std::uint32_t fits_nowhere = 3;
struct key_place {
  node_ref parent;
  std::uint32_t kind;  // a link_kind, or fits_nowhere
};

inline constexpr key_place place_at(node_ref parent, link_kind kind) {
  return {parent, static_cast<std::uint32_t>(kind)};
}

namespace key_placement_steps {

template <bool repeats>
[[gnu::always_inline]] inline void wait(waiting_cursor<repeats>& waiting, node_ref made,
                                        link_kind passed, double key) {
  if constexpr (repeats) {
    if (!waiting.empty()) {
      waiting_node<repeats>& top = waiting.top();
      if (top.made == made && top.passed == passed && top.more != 0xFFFF &&
          std::bit_cast<std::uint64_t>(waiting.top_key()) == std::bit_cast<std::uint64_t>(key)) {
        ++top.more;
        return;
      }
    }
  }
  waiting.push({made, passed, 0}, key);
}

// The waiting node at `at` takes the key with its test `kind`; the nodes
// above it go, and so does it after its reply test.
template <bool repeats>
[[gnu::always_inline]] inline key_place take_at(waiting_cursor<repeats>& waiting,
                                               std::size_t at, link_kind kind) {
  waiting_node<repeats>& found = waiting.entries[at];
  const node_ref made = found.made;
  if (repeats && found.more != 0) {
    // The top one of a run of equal nodes takes it; the rest stay.
    --found.more;
    const double key = waiting.key_at(at);
    waiting.pop_to(at + 1);
    if (kind == link_kind::next) wait<repeats>(waiting, made, link_kind::next, key);
    return place_at(made, kind);
  }
  found.passed = link_kind::next;
  waiting.pop_to(kind == link_kind::next ? at + 1 : at);
  return place_at(made, kind);
}

// The key handed back to the waiting nodes, the nearest first.
template <bool repeats>
[[gnu::always_inline]] inline key_place hand_back(waiting_cursor<repeats>& waiting,
                                                 double key) {
  for (std::size_t at = waiting.size(); at-- > 0;) {
    const double k = waiting.key_at(at);
    if (waiting.entries[at].passed == link_kind::sibling && key == next_key(k)) {
      return take_at<repeats>(waiting, at, link_kind::next);
    }
    if (key == reply_key(k)) return take_at<repeats>(waiting, at, link_kind::reply);
  }
  waiting.pop_to(0);
  return {no_node, fits_nowhere};
}

}  // namespace key_placement_steps

// Where the record of key `key` goes, after the record of key `top_key`
// just placed at `top`; the caller then puts it there, and it is the record
// just placed. `key` is a lookahead key (is_lookahead_key).
template <bool repeats>
[[gnu::always_inline]] inline key_place find_place(waiting_cursor<repeats>& waiting,
                                                   node_ref top, double top_key, double key) {
  using namespace key_placement_steps;
  if (key == sibling_key(top_key)) {
    wait<repeats>(waiting, top, link_kind::sibling, top_key);
    return place_at(top, link_kind::sibling);
  }
  if (key == next_key(top_key)) {
    wait<repeats>(waiting, top, link_kind::next, top_key);
    return place_at(top, link_kind::next);
  }
  if (key == reply_key(top_key)) return place_at(top, link_kind::reply);
  return hand_back<repeats>(waiting, key);
}

}  // namespace samtal

#endif
