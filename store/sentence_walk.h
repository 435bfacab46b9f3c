// The sentences of a tree as the program sees them: a list is followed along
// the sibling links of first chunks, a sentence along its next links, and a
// sentence's replies hang from its last chunk. Links the program never
// follows (a sibling on a later chunk, a reply on an earlier one) are not
// part of this view; count_nodes (node_count.h) counts along every link.
#ifndef SAMTAL_STORE_SENTENCE_WALK_H
#define SAMTAL_STORE_SENTENCE_WALK_H

#include <cstdint>
#include <string>
#include <vector>

#include "store/node.h"

namespace samtal {

struct sentence_ref {
  const node* first = nullptr;
  const node* last = nullptr;
  std::uint32_t depth = 0;  // reply levels below the top-level list
  node_ref first_ref = no_node;  // the first chunk's reference
};

// Sentences in text order: a sentence, then its replies (each with theirs),
// then the next sentence of its list. Keeps its own stack, so a tree of any
// depth is walked without deep calls.
struct sentence_walk {
  struct pending {
    node_ref first;
    std::uint32_t depth;
  };
  std::vector<pending> stack;
};

void start_sentences(sentence_walk& walk, node_ref first);
bool next_sentence(sentence_walk& walk, sentence_ref& sentence);

// Leaves out the replies of the sentence next_sentence has just given.
void skip_replies(sentence_walk& walk, const sentence_ref& sentence);

// Sentences in the list at `first` and in every reply list below it: the
// sentences of the whole tree, where count_sentences (list_index.h) counts
// one list.
std::uint64_t count_tree_sentences(node_ref first);

// Sets `text` to the whole text of the sentence whose first chunk is `first`.
void gather_sentence_text(const node* first, std::string& text);

}  // namespace samtal

#endif
