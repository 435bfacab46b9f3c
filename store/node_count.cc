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

tree_measure measure_tree(const node* first) {
  tree_measure measure;
  std::vector<std::pair<const node*, std::uint64_t>> pending;
  if (first != nullptr) pending.emplace_back(first, 0);
  while (!pending.empty()) {
    const auto [n, depth] = pending.back();
    pending.pop_back();
    ++measure.nodes;
    measure.deepest = std::max(measure.deepest, depth);
    for (const node* child : {n->sibling, n->next, n->reply}) {
      if (child != nullptr) pending.emplace_back(child, depth + 1);
    }
  }
  return measure;
}

}  // namespace

std::uint64_t count_nodes(const node* first) { return measure_tree(first).nodes; }

std::uint64_t deepest_link(const node* first) {
  return measure_tree(first).deepest;
}

}  // namespace samtal
