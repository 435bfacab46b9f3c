// The writer's order: a node's record, then the records of its sibling
// subtree, then those of its next subtree, then those of its reply subtree,
// each node with the key that its place gives it. The walk keeps its own
// stack of the nodes still to come and their keys, a few bytes a node
// (pending_stack.h), so a subtree of any depth is walked without deep calls.
//
// The saves, the out-of-place count, the trailer's shape and the tool all
// take their records from this one walk. A node's children go onto the stack
// without a branch on which of them exist, reply first so that the sibling is
// taken next.
#ifndef SAMTAL_MEMORY_FILE_RECORD_WALK_H
#define SAMTAL_MEMORY_FILE_RECORD_WALK_H

#include "memory_file/pending_stack.h"
#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

struct walk_step {
  const node* n;
  double key;
};

struct record_walk {
  pending_stack<node_ref> stack;
  pending_stack<node_ref>::cursor pending = stack.start();  // the top is visited next

  record_walk() = default;
  record_walk(const record_walk&) = delete;
  record_walk& operator=(const record_walk&) = delete;
};

inline void start_walk(record_walk& walk, node_ref first, double key) {
  walk.pending = walk.stack.start();
  if (first != no_node) walk.pending.push(first, key);
}

// Takes the next node in record order; false once the walk is over.
inline bool next_record(record_walk& walk, walk_step& step) {
  pending_stack<node_ref>::cursor& pending = walk.pending;
  if (pending.empty()) return false;
  const node& n = *node_at(pending.top());
  step = {&n, pending.top_key()};
  pending.pop();
  pending.make_room(3);
  pending.push_if(n.reply != no_node, n.reply, reply_key(step.key));
  pending.push_if(n.next != no_node, n.next, next_key(step.key));
  pending.push_if(n.sibling != no_node, n.sibling, sibling_key(step.key));
  return true;
}

}  // namespace samtal

#endif
