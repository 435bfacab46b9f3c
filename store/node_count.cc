/*
 * Measures a tree in one walk over its own stack of nodes and depths; each public function runs
 * the whole walk and keeps one of its two figures.
 */
#include "store/node_count.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace samtal {

namespace {

struct tree_measure {
  std::uint64_t nodes = 0;
  std::uint64_t deepest = 0;
};

tree_measure measure_tree(node_ref first) {
  tree_measure measure;
  std::vector<std::pair<const node*, std::uint64_t>> pending;
  if (first != no_node) pending.emplace_back(node_at(first), 0);
  while (!pending.empty()) {
    const auto [n, depth] = pending.back();
    pending.pop_back();
    ++measure.nodes;
    measure.deepest = std::max(measure.deepest, depth);
    // The order of pushing changes neither figure. A node reached by two links would count twice,
    // and a cycle would never end.
    for (const node_ref child : {n->sibling, n->next, n->reply}) {
      if (child != no_node) pending.emplace_back(node_at(child), depth + 1);
    }
  }
  return measure;
}

}  // namespace

std::uint64_t count_nodes(node_ref first) { return measure_tree(first).nodes; }

std::uint64_t deepest_link(node_ref first) {
  return measure_tree(first).deepest;
}

}  // namespace samtal
