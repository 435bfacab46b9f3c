// A place in a dialogue, reached by a path: the sentences of a dialogue from
// its first line, in the order a conversation walks them. The first is
// looked up in the top-level list, each next one in the replies of the one
// before, and each lookup finds the earliest equal sentence of its list, as
// the program's own lookups do. What may be said at the place is the list
// the path leads to: the replies of its last sentence, or for an empty path
// the top-level list, the openings.
#ifndef SAMTAL_MEMORY_TOOL_DIALOGUE_PLACE_H
#define SAMTAL_MEMORY_TOOL_DIALOGUE_PLACE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/node.h"

namespace samtal {

struct dialogue_place {
  // How many sentences of the path were found: all of them, or the number
  // before the first that is not in its list.
  std::size_t found = 0;
  // The head link of the list in which the last sentence found was looked
  // up; for an empty path, and where the first sentence is not found, the
  // root.
  link* list = nullptr;
  // The link that holds the last chunk of the last sentence found; null
  // when none was.
  link* sentence = nullptr;
  // The list at the place: where the next sentence of the path was looked
  // up, or would be.
  link* next = nullptr;
};

// Follows `path` (ISO 8859-1 sentences) from the top-level list at `root`.
dialogue_place find_place(link* root, const std::vector<std::string>& path);

// The link that holds the first chunk of the sentence of the list at `list`
// whose last chunk is `last`; null when no sentence of it ends there.
link* sentence_start(link* list, node_ref last);

struct sentence_learnt {
  const node* first = nullptr;
  std::uint64_t under = 0;  // sentences learnt below it, at every depth
};

// The sentences of the list at `list`, in its order, each with the number
// of sentences below it.
std::vector<sentence_learnt> sentences_learnt(node_ref list);

}  // namespace samtal

#endif
