// The writer's order: a node's record, then the records of its sibling
// subtree, then those of its next subtree, then those of its reply subtree,
// each node with the key that its place gives it. The walk keeps its own
// stack, so a subtree of any depth is walked without deep calls.
//
// The saves, the out-of-place count, the trailer's shape and the tool all
// take their records from this one walk. A node's children go onto the stack
// without a branch on which of them exist, reply first so that the sibling is
// taken next.
#ifndef SAMTAL_MEMORY_FILE_RECORD_WALK_H
#define SAMTAL_MEMORY_FILE_RECORD_WALK_H

#include <cstddef>
#include <vector>

#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

struct walk_step {
  const node* n;
  double key;
};

struct record_walk {
  std::vector<walk_step> pending;  // [0, waiting): the top is visited next
  std::size_t waiting = 0;
};

inline void start_walk(record_walk& walk, const node* first, double key) {
  if (walk.pending.size() < 64) walk.pending.resize(64);
  walk.waiting = 0;
  if (first != nullptr) walk.pending[walk.waiting++] = {first, key};
}

// Takes the next node in record order; false once the walk is over.
inline bool next_record(record_walk& walk, walk_step& step) {
  if (walk.waiting == 0) return false;
  step = walk.pending[--walk.waiting];
  if (walk.waiting + 3 > walk.pending.size()) {
    walk.pending.resize(2 * walk.pending.size());
  }
  const node& n = *step.n;
  walk_step* top = walk.pending.data();
  std::size_t waiting = walk.waiting;
  top[waiting] = {node_at(n.reply), reply_key(step.key)};
  waiting += n.reply != no_node;
  top[waiting] = {node_at(n.next), next_key(step.key)};
  waiting += n.next != no_node;
  top[waiting] = {node_at(n.sibling), sibling_key(step.key)};
  waiting += n.sibling != no_node;
  walk.waiting = waiting;
  return true;
}

}  // namespace samtal

#endif
