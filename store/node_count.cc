#include "store/node_count.h"

#include <algorithm>

#include "store/tree_walk.h"

namespace samtal {

namespace {

// Both walks take a node's sibling first, then its next, then its reply:
// the order of a memory file's records, in which a load numbers its nodes,
// so that a loaded tree is read through the node arena from its start to
// its end.
struct node_counting {
  std::uint64_t count = 0;

  static node_ref node_of(node_ref entry) { return entry; }

  void operator()(const node& n, node_ref, pending_entries<node_ref>& pending) {
    ++count;
    pending.make_room();
    pending.push_if(n.reply != no_node, n.reply);
    pending.push_if(n.next != no_node, n.next);
    pending.push_if(n.sibling != no_node, n.sibling);
  }
};

// An entry is a node's reference in the high half and its depth in the low
// half: a tree holds at most most_nodes nodes, so a depth fits 32 bits.
struct depth_measuring {
  std::uint64_t deepest = 0;

  static node_ref node_of(std::uint64_t entry) { return static_cast<node_ref>(entry >> 32); }
  static std::uint64_t entry_of(node_ref n, std::uint64_t depth) {
    return std::uint64_t{n} << 32 | depth;
  }

  void operator()(const node& n, std::uint64_t taken,
                  pending_entries<std::uint64_t>& pending) {
    const std::uint64_t depth = taken & 0xFFFF'FFFF;
    deepest = std::max(deepest, depth);
    pending.make_room();
    pending.push_if(n.reply != no_node, entry_of(n.reply, depth + 1));
    pending.push_if(n.next != no_node, entry_of(n.next, depth + 1));
    pending.push_if(n.sibling != no_node, entry_of(n.sibling, depth + 1));
  }
};

}  // namespace

std::uint64_t count_nodes(node_ref first) {
  if (first == no_node) return 0;
  node_counting counting;
  walk_in_record_order(first, counting);
  return counting.count;
}

std::uint64_t deepest_link(node_ref first) {
  if (first == no_node) return 0;
  depth_measuring measuring;
  walk_in_record_order(depth_measuring::entry_of(first, 0), measuring);
  return measuring.deepest;
}

}  // namespace samtal
