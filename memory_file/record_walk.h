// The writer's order: a node's record, then the records of its sibling
// subtree, then those of its next subtree, then those of its reply subtree,
// each node with the key that its place gives it. The walk keeps its own
// stack, so a subtree of any depth is walked without deep calls.
#ifndef SAMTAL_MEMORY_FILE_RECORD_WALK_H
#define SAMTAL_MEMORY_FILE_RECORD_WALK_H

#include <cstdint>
#include <vector>

#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

struct walk_step {
  const node* n;
  double key;
  std::uint32_t depth;  // links from the first node of the walk
};

struct record_walk {
  std::vector<walk_step> pending;  // the top is the next to be visited
};

inline void start_walk(record_walk& walk, const node* first, double key) {
  walk.pending.clear();
  if (first != nullptr) walk.pending.push_back({first, key, 0});
}

// Takes the next node in record order; false once the walk is over.
inline bool next_record(record_walk& walk, walk_step& step) {
  if (walk.pending.empty()) return false;
  step = walk.pending.back();
  walk.pending.pop_back();
  const node& n = *step.n;
  const std::uint32_t depth = step.depth + 1;
  if (n.reply) walk.pending.push_back({n.reply, reply_key(step.key), depth});
  if (n.next) walk.pending.push_back({n.next, next_key(step.key), depth});
  if (n.sibling) {
    walk.pending.push_back({n.sibling, sibling_key(step.key), depth});
  }
  return true;
}

}  // namespace samtal

#endif
