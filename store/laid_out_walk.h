// A walk of a tree in record order (a node, then its sibling subtree, its
// next subtree and its reply subtree), quick for the trees a load builds.
//
// A load lays a tree's nodes out in that very order, one after the other in
// the arena. A walk that follows its stack has to wait for each node's links
// before it can fetch the next node; this one fetches the node after the one
// just visited at once and only checks that it is the one the stack says
// comes next, so the processor fetches nodes ahead while it works on the
// last. Where a check fails (a tree that grew in a conversation, or one
// joined from others) what the walk found is thrown away and the tree is
// walked again by its stack, so the result is the same for every tree.
//
// A walk is a `step` run on each node: step(n, taken, pending) is given the
// node, the entry the stack held for it and the stack, on which it puts the
// node's children, reply first, so that the sibling comes next. An entry is
// a plain number that holds the node's reference and whatever the walk
// carries along with it (step.node_of(entry) gives the reference back), so
// that an entry goes on and off the stack in one move. The walk's result is
// in the step itself, which is copied for the quick walk and kept only when
// that walk holds. Children go on with push_if, without a branch on which of
// them exist: which links a node has follows no pattern a processor could
// guess.
#ifndef SAMTAL_STORE_LAID_OUT_WALK_H
#define SAMTAL_STORE_LAID_OUT_WALK_H

#include <cstddef>
#include <cstdint>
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

namespace laid_out_detail {

// The walk that takes node after node from the first entry's; false as soon as one of
// them is not the node the stack gives (checked every few thousand nodes,
// and at the end), or the walk would go beyond the nodes handed out.
template <typename entry, typename stepper>
bool walk_node_after_node(const entry& first, stepper& step) {
  constexpr std::uint64_t nodes_between_checks = 4096;
  pending_entries<entry> pending;
  pending.make_room();
  pending.push_if(true, first);
  node_ref expected = step.node_of(first);
  node_ref differs = 0;  // any bit set: some node was not the one expected
  for (std::uint64_t visited = 1; !pending.empty(); ++visited, ++expected) {
    const entry taken = pending.take();
    differs |= step.node_of(taken) ^ expected;
    if (expected >= nodes.used ||
        (visited % nodes_between_checks == 0 && differs != 0)) {
      return false;
    }
    step(node_arena[expected], taken, pending);
  }
  return differs == 0;
}

}  // namespace laid_out_detail

// Runs `step` on every node of the tree whose first entry is `first` (its
// node not no_node), in record order.
template <typename entry, typename stepper>
void walk_in_record_order(const entry& first, stepper& step) {
  stepper quick = step;
  if (laid_out_detail::walk_node_after_node(first, quick)) {
    step = quick;
    return;
  }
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
