#include "store/node_count.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace samtal {

// Both walks take a node's sibling first, then its next, then its reply:
// the order of a memory file's records, in which a load numbers its nodes,
// so that a loaded tree is read through the node arena from its start to
// its end.

std::uint64_t count_nodes(node_ref first) {
  std::uint64_t count = 0;
  std::vector<node_ref> pending;
  if (first != no_node) pending.push_back(first);
  while (!pending.empty()) {
    const node& n = *node_at(pending.back());
    pending.pop_back();
    ++count;
    if (n.reply != no_node) pending.push_back(n.reply);
    if (n.next != no_node) pending.push_back(n.next);
    if (n.sibling != no_node) pending.push_back(n.sibling);
  }
  return count;
}

std::uint64_t deepest_link(node_ref first) {
  std::uint64_t deepest = 0;
  std::vector<std::pair<node_ref, std::uint64_t>> pending;
  if (first != no_node) pending.emplace_back(first, 0);
  while (!pending.empty()) {
    const auto [at, depth] = pending.back();
    pending.pop_back();
    const node& n = *node_at(at);
    deepest = std::max(deepest, depth);
    for (const node_ref child : {n.reply, n.next, n.sibling}) {
      if (child != no_node) pending.emplace_back(child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace samtal
