// A sentence as a chain of chunks: a chain of nodes linked by `next`, each
// holding up to five text bytes, whose texts put together are the sentence.
// These are the operations on one chain; the lists of sentences and their
// lookup index are built on them.
#ifndef SAMTAL_STORE_CHUNK_H
#define SAMTAL_STORE_CHUNK_H

#include <string_view>

#include "store/node.h"

namespace samtal {

// The text of one node: its bytes up to the first NUL, at most five.
std::string_view chunk_text(const node& n);

// The last chunk of the sentence whose first chunk is `first`: the one
// whose `reply` holds the sentences that followed it.
inline node_ref last_chunk(node_ref first) {
  while (node_at(first)->next != no_node) first = node_at(first)->next;
  return first;
}

// Stores `text` (non-empty, no NUL) as a new chain of nodes of four
// characters each (the last may hold fewer) at the empty link `at`; returns
// the link that holds the last chunk. When the nodes cannot all be had,
// nothing is stored and null comes back.
link* add_sentence(link* at, std::string_view text);

// `at` holds the first chunk of a sentence. Returns the link of its last
// chunk when the whole sentence equals `text`, else null. Sentences of any
// length are compared whole.
link* match_sentence(link* at, std::string_view text);

// Whether the sentences whose first chunks are `a` and `b` have the same
// text, however their chains cut it into chunks.
bool same_text(node_ref a, node_ref b);

}  // namespace samtal

#endif
