#include "memory_tool/key_certainty.h"

#include <vector>

namespace samtal {

std::uint64_t count_uncertain_records(const node* first, double key) {
  struct pending {
    const node* n;
    double key;
  };
  std::uint64_t uncertain = 0;
  std::vector<pending> stack;
  if (first != nullptr) stack.push_back({first, key});
  while (!stack.empty()) {
    const auto [n, k] = stack.back();
    stack.pop_back();
    const node* children[3] = {n->sibling, n->next, n->reply};
    const double keys[3] = {sibling_key(k), next_key(k), reply_key(k)};
    for (int kind = 0; kind < 3; ++kind) {
      if (children[kind] == nullptr) continue;
      stack.push_back({children[kind], keys[kind]});
      for (int other = 0; other < 3; ++other) {
        if (other != kind && children[other] == nullptr &&
            keys[other] == keys[kind]) {
          ++uncertain;
          break;
        }
      }
    }
  }
  return uncertain;
}

}  // namespace samtal
