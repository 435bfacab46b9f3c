#include "fuzz/node_pool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "store/node.h"

namespace samtal {

link memory_root = nullptr;

namespace {

constexpr std::size_t nodes_per_block = std::size_t{1} << 16;

std::vector<std::unique_ptr<node[]>> blocks;
std::size_t blocks_used = 0;               // blocks[0..blocks_used) hold nodes
std::size_t nodes_used = nodes_per_block;  // in blocks[blocks_used - 1]

}  // namespace

node* new_node() {
  if (nodes_used == nodes_per_block) {
    if (blocks_used == blocks.size()) {
      blocks.emplace_back(new node[nodes_per_block]);
    }
    ++blocks_used;
    nodes_used = 0;
  }
  node* n = &blocks[blocks_used - 1][nodes_used++];
  *n = node{};  // zero-filled, as the store hands out every node
  return n;
}

namespace fuzzing {

void forget_all_nodes() {
  memory_root = nullptr;
  blocks_used = 0;
  nodes_used = nodes_per_block;
}

}  // namespace fuzzing
}  // namespace samtal
