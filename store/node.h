// The sentence store's one record: a chunk of a sentence with its three links.
#ifndef SAMTAL_STORE_NODE_H
#define SAMTAL_STORE_NODE_H

#include <cstddef>
#include <cstdint>
#include <limits>

namespace samtal {

// Number of text bytes in a node. A node filed from a typed line holds at
// most four characters followed by NULs; a node read from a memory file holds
// whatever five bytes the file gave, so all five may be characters.
inline constexpr std::size_t node_text_size = 5;

// Characters a typed line puts into one node.
inline constexpr std::size_t chunk_size = 4;

// A reference to a node: its number in the store's node arena, from 1;
// no_node refers to none. Nodes never move, so a reference stays valid for
// the whole run.
using node_ref = std::uint32_t;
inline constexpr node_ref no_node = 0;

// The most nodes a run can hold: every number a reference can take but 0.
inline constexpr std::uint64_t most_nodes = std::numeric_limits<node_ref>::max();

struct node {
  char text[node_text_size];
  node_ref next;     // the following chunk of the same sentence; none on the last
  node_ref sibling;  // on a first chunk: the next sentence of the same list
  node_ref reply;    // on a last chunk: the first sentence of its reply list
};

// A link is a place that holds a reference to a node: memory_root, or the
// next, sibling or reply field of some node. Operations take and return links
// (as link*) so that one that reaches an empty link can store a new sentence
// there.
using link = node_ref;

// The head of the top-level list: the sentences that have opened exchanges.
// Empty when the program starts.
extern link memory_root;

// The nodes live in regions of region_nodes each, mapped one at a time as
// they are needed: node number r is node r % region_nodes of region
// r / region_nodes. Outside the arena's own code, only node_at reads them.
inline constexpr unsigned region_shift = 20;
inline constexpr std::uint64_t region_nodes = std::uint64_t{1} << region_shift;
inline constexpr std::uint64_t region_count = (most_nodes + 1) / region_nodes;
extern node* node_regions[region_count];

// The node `r` refers to; null for no_node.
inline node* node_at(node_ref r) {
  return r == no_node ? nullptr : node_regions[r >> region_shift] + (r & (region_nodes - 1));
}

// How many node numbers have been handed out (node 0 included) and how many
// the arena has ready; for new_node alone.
struct node_supply {
  std::uint64_t used = 1;  // node 0 stands for no_node
  std::uint64_t ready = 0;
};
extern node_supply nodes;

node_ref new_node_after_region();

// A zero-filled node (all-NUL text, three empty links); no_node when no node
// can be had: the system gives no more memory, or the run holds most_nodes
// already, so that a reference never wraps around. Nodes are never freed:
// the store owns every node until the process ends.
//
// Once throw_when_nodes_run_out has been called, a node that cannot be had
// throws std::bad_alloc instead, as any allocation does, for a caller that
// reports every shortage in one place.
//
// Built with SAMTAL_ALLOCATION_FAULTS (for tests), the environment variable
// SAMTAL_MOST_NODES, where it is set when the first node is made, puts the
// most nodes the run can hold lower.
inline node_ref new_node() {
  if (nodes.used < nodes.ready) return static_cast<node_ref>(nodes.used++);
  return new_node_after_region();
}

void throw_when_nodes_run_out();

// The number the next node new_node hands out will have, to give back to.
inline std::uint64_t next_node_number() { return nodes.used; }

// Hands the nodes numbered from `mark` on (those new_node made since
// next_node_number gave `mark`) out again, zero-filled. For a filing or a
// load that ran out of nodes half way: nothing may refer to them any more.
void give_back_nodes(std::uint64_t mark);

// Forgets every node at once: memory_root becomes empty and the nodes'
// memory is handed out again, zero-filled, by later new_node calls. For tools
// and benchmarks that build one memory after another in one process; no link
// into the old nodes may be used afterwards.
void reuse_all_nodes();

// How many times reuse_all_nodes has forgotten every node. Whatever keeps
// references or links into the nodes beside them (a cache) holds only while
// this stays the same.
std::uint64_t node_generation();

}  // namespace samtal

#endif
