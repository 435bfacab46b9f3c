// A walk of a tree in record order (a node, then its sibling subtree, its
// next subtree and its reply subtree) on a stack of its own, so a tree of
// any depth is walked without deep calls.
//
// A walk is a `step` run on each node: step(n, taken, pending) is given the
// node, the entry the stack held for it and the stack, on which it puts the
// node's children, reply first, so that the sibling comes next. An entry is
// a plain number that holds the node's reference and whatever the walk
// carries along with it (step.node_of(entry) gives the reference back), so
// that an entry goes on and off the stack in one move. Children go on with
// push_if, without a branch on which of them exist: which links a node has
// follows no pattern a processor could guess.
#ifndef SAMTAL_STORE_TREE_WALK_H
#define SAMTAL_STORE_TREE_WALK_H

#include <cstddef>
#include <vector>

#include "store/node.h"

namespace samtal {

template <typename entry>
struct pending_entries {
  std::vector<entry> stack = std::vector<entry>(64);
  std::size_t size = 0;

  bool empty() const { return size == 0; }
  entry take() { return stack[--size]; }
  // Room for a node's three children, before they are put on. Growing is
  // kept out of line, so that the walk's loop keeps its values in registers.
  void make_room() {
    if (size + 3 > stack.size()) grow();
  }
  [[gnu::noinline]] void grow() { stack.resize(2 * stack.size()); }
  // Puts `e` on when `present`; otherwise the next push writes over it.
  void push_if(bool present, const entry& e) {
    stack[size] = e;
    size += present;
  }
};

// Runs `step` on every node of the tree whose first entry is `first` (its
// node not no_node), in record order.
template <typename entry, typename stepper>
void walk_in_record_order(const entry& first, stepper& step) {
  pending_entries<entry> pending;
  pending.make_room();
  pending.push_if(true, first);
  while (!pending.empty()) {
    const entry taken = pending.take();
    step(*node_at(step.node_of(taken)), taken, pending);
  }
}

}  // namespace samtal

#endif
