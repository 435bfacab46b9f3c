// The size and the depth of a tree of nodes.
#ifndef SAMTAL_STORE_NODE_COUNT_H
#define SAMTAL_STORE_NODE_COUNT_H

#include <cstdint>

#include "store/node.h"

namespace samtal {

// Nodes of the tree at `first`, counted along every link (sibling, next and
// reply); 0 for no_node. Trees of any depth are counted without deep calls.
std::uint64_t count_nodes(node_ref first);

// The most links, of any kind, from `first` to a node of its tree; 0 for a
// single node and for no_node.
std::uint64_t deepest_link(node_ref first);

}  // namespace samtal

#endif
