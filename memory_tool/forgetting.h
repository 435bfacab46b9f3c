// Forgetting what a memory learnt: a sentence is unlinked from its list, so
// that its predecessor's sibling link (or the list's head link) holds the
// sentence after it, and with it goes everything below it. Nodes are never
// freed: those unlinked are no longer reachable from the tree, and a save
// writes only what is.
//
// A list indexed for lookups (store/list_index.h) is kept right only as
// lists grow at their end, so the indexes are dropped whenever a sentence
// goes.
#ifndef SAMTAL_MEMORY_TOOL_FORGETTING_H
#define SAMTAL_MEMORY_TOOL_FORGETTING_H

#include <cstdint>
#include <string_view>

#include "store/node.h"

namespace samtal {

struct forgotten {
  std::uint64_t places = 0;     // sentences unlinked from their lists
  std::uint64_t sentences = 0;  // those and every sentence below them
  std::uint64_t nodes = 0;      // their nodes, along every link
};

// Unlinks the sentence whose first chunk the link `at` holds.
forgotten forget_sentence(link* at);

// Unlinks every sentence equal to `text`, in every list of the tree at
// `root`: at every depth, later copies in a list too, and none below a
// sentence already unlinked.
forgotten forget_everywhere(link* root, std::string_view text);

}  // namespace samtal

#endif
