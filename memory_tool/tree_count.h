// The sentences of a tree counted in parts side by side (tree_plan.h,
// ordered_parts.h): what count_tree_sentences (store/sentence_walk.h)
// counts, in less time where there are processors to share the walk. A
// small tree is counted on the caller's thread alone, so that counting many
// small trees one after the other starts no threads.
#ifndef SAMTAL_MEMORY_TOOL_TREE_COUNT_H
#define SAMTAL_MEMORY_TOOL_TREE_COUNT_H

#include <cstdint>

#include "store/node.h"

namespace samtal {

std::uint64_t count_sentences_in_parts(node_ref first);

}  // namespace samtal

#endif
