/*
 * Walks a tree with the key of each node and counts the children whose key an empty link of the
 * same node shares.
 */
#include "memory_tool/key_certainty.h"

#include "memory_file/record_walk.h"

namespace samtal {

std::uint64_t count_uncertain_records(node_ref first, double key) {
  std::uint64_t uncertain = 0;
  record_walk walk;
  start_walk(walk, first, key);
  for (walk_step step; next_record(walk, step);) {
    const node& n = *step.n;
    const node* children[3] = {node_at(n.sibling), node_at(n.next), node_at(n.reply)};
    const double keys[3] = {sibling_key(step.key), next_key(step.key),
                            reply_key(step.key)};
    for (int kind = 0; kind < 3; ++kind) {
      if (children[kind] == nullptr) continue;
      for (int other = 0; other < 3; ++other) {
        // With three equal keys, a node holding a sibling and a next but no reply counts 2; one
        // holding all three counts 0.
        if (other != kind && children[other] == nullptr &&
            keys[other] == keys[kind]) {
          ++uncertain;
          // One record counts once, even when two empty links share its key.
          break;
        }
      }
    }
  }
  return uncertain;
}

std::uint64_t uncertain_records(const loaded_file& file) {
  if (file.first == no_node || placed_by_trailer(file)) return 0;
  return count_uncertain_records(file.first, file.first_key);
}

}  // namespace samtal
