#include "store/node_count.h"

#include <vector>

namespace samtal {

std::uint64_t count_nodes(const node* first) {
  std::uint64_t count = 0;
  std::vector<const node*> pending;
  if (first != nullptr) pending.push_back(first);
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    ++count;
    for (const node* child : {n->sibling, n->next, n->reply}) {
      if (child != nullptr) pending.push_back(child);
    }
  }
  return count;
}

}  // namespace samtal
