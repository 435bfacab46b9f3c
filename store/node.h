// The sentence store's one record: a chunk of a sentence with its three links.
#ifndef SAMTAL_STORE_NODE_H
#define SAMTAL_STORE_NODE_H

#include <cstddef>

namespace samtal {

// Number of text bytes in a node. A node filed from a typed line holds at
// most four characters followed by NULs; a node read from a memory file holds
// whatever five bytes the file gave, so all five may be characters.
inline constexpr std::size_t node_text_size = 5;

// Characters a typed line puts into one node.
inline constexpr std::size_t chunk_size = 4;

struct node {
  char text[node_text_size];
  node* next;     // the following chunk of the same sentence; null on the last
  node* sibling;  // on a first chunk: the next sentence of the same list
  node* reply;    // on a last chunk: the first sentence of its reply list
};

// A link is a place that holds a reference to a node: memory_root, or the
// next, sibling or reply field of some node. Operations take and return links
// so that one that reaches an empty link can store a new sentence there.
using link = node*;

// The head of the top-level list: the sentences that have opened exchanges.
// Null when the program starts.
extern link memory_root;

// A zero-filled node (all-NUL text, three null links). Nodes are never freed:
// the store owns every node until the process ends.
node* new_node();

// Forgets every node at once: memory_root becomes empty and the nodes'
// memory is handed out again, zero-filled, by later new_node calls. For tools
// and benchmarks that build one memory after another in one process; no link
// into the old nodes may be used afterwards.
void reuse_all_nodes();

}  // namespace samtal

#endif
