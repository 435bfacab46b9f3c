// The sentences of a tree in text order (store/sentence_walk.h), cut into
// steps that can be worked on side by side and put together again in
// order: runs, each some sentences of one list with everything below each,
// and around the runs cut from a sentence's replies, that sentence itself,
// entered before them and left after them. A tree is cut a level at a
// time, each run of the level before replaced by its sentences (those with
// text and replies entered, their replies a run of their own, the others
// runs between them), and a long list cut into runs of a few hundred
// sentences, until there are runs enough or nothing left to cut.
#ifndef SAMTAL_MEMORY_TOOL_TREE_PLAN_H
#define SAMTAL_MEMORY_TOOL_TREE_PLAN_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "store/node.h"
#include "store/sentence_walk.h"

namespace samtal {

enum class step_kind : std::uint8_t { run, enter, leave };

// A run's count that takes its list to its end.
inline constexpr std::uint64_t to_list_end = std::numeric_limits<std::uint64_t>::max();

struct tree_step {
  step_kind kind = step_kind::run;
  std::uint32_t depth = 0;   // reply levels of the run's list, or of the sentence
  node_ref first = no_node;  // a run's first sentence; the sentence entered or left
  std::uint64_t count = 0;   // a run's sentences, from `first` on along its list
};

// The steps of the tree at `first`, in text order: one run of the whole
// tree, cut until it has at least `runs` runs where it can.
std::vector<tree_step> plan_tree(node_ref first, std::size_t runs);

// The sentences of one run in text order, their depths counted from the
// run's list.
struct run_walk {
  sentence_walk walk;
  std::uint64_t left = 0;  // sentences of the run's list still to come
};

void start_run(run_walk& walk, const tree_step& run);
bool next_in_run(run_walk& walk, sentence_ref& sentence);

// The sentence the step enters, as a walk would give it.
sentence_ref entered_sentence(const tree_step& enter);

}  // namespace samtal

#endif
