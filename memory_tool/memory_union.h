// The union of memories by sentence, at every level: a tree joined into
// another brings each of its sentences to the matching list (its top-level
// list to the top-level list, the replies of a sentence to the replies of
// the equal sentence), found there or added at the end, and its replies
// joined the same way, all the way down. Two equal sentences of one list
// become one, at the place of the first: its replies, then those of the
// later one that it lacks. A list keeps the order in which its sentences
// first appear. Sentences are equal when their whole texts are, however
// they were cut in chunks; a sentence keeps the chunks of its first
// appearance, and so whatever hangs from them by links the program never
// follows.
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_UNION_H
#define SAMTAL_MEMORY_TOOL_MEMORY_UNION_H

#include "store/node.h"

namespace samtal {

// Joins the tree at `tree` into the tree whose top-level list has the head
// link `into` (empty for the first tree joined). The joined tree's nodes are
// taken over, not copied: a sentence that is added is unlinked from its own
// list and appended, chunks and all, to the matching one; a sentence that is
// found leaves its chunks behind, unreachable. The tree at `tree` must be
// apart from the one at `into` and from memory_root, and is not used
// afterwards.
void join_tree(link* into, node_ref tree);

}  // namespace samtal

#endif
