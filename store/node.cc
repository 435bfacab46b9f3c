#include "store/node.h"

#include <cstdio>
#include <cstdlib>

namespace samtal {

link memory_root = nullptr;

namespace {

// Nodes are never freed, moved or removed, so they come from large
// zero-filled blocks: one allocation per block rather than one per node, and
// no allocator header beside each 32-byte node. Blocks are chained through
// their first field so that every node stays reachable until the process ends.
constexpr std::size_t nodes_per_block = std::size_t{1} << 16;

struct node_block {
  node_block* older;
  node nodes[nodes_per_block];
};

node_block* newest_block = nullptr;
std::size_t nodes_used = nodes_per_block;  // in newest_block

}  // namespace

node* new_node() {
  if (nodes_used == nodes_per_block) {
    auto* block = static_cast<node_block*>(std::calloc(1, sizeof(node_block)));
    if (block == nullptr) {
      // Nothing sensible can go on without memory for the next node.
      std::fputs("\nSlut p\xE5 minne!\n", stderr);
      std::abort();
    }
    block->older = newest_block;
    newest_block = block;
    nodes_used = 0;
  }
  return &newest_block->nodes[nodes_used++];
}

}  // namespace samtal
