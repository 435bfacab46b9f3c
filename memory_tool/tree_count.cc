#include "memory_tool/tree_count.h"

#include <vector>

#include "memory_tool/ordered_parts.h"
#include "memory_tool/tree_plan.h"

namespace samtal {

namespace {

// Sentences that are counted one after the other before a tree is counted
// in parts.
constexpr std::uint64_t worth_parts = std::uint64_t{1} << 16;

struct count_in_parts {
  const std::vector<tree_step>* steps = nullptr;
  std::vector<std::uint64_t> counted;
  std::uint64_t total = 0;

  void work(std::size_t part, part_flow&) {
    const tree_step& step = (*steps)[part];
    if (step.kind == step_kind::enter) {
      counted[part] = 1;
    } else if (step.kind == step_kind::run) {
      run_walk walk;
      start_run(walk, step);
      std::uint64_t n = 0;
      for (sentence_ref s; next_in_run(walk, s);) ++n;
      counted[part] = n;
    }
  }

  void done(std::size_t part) { total += counted[part]; }
};

}  // namespace

std::uint64_t count_sentences_in_parts(node_ref first) {
  // A small tree is counted at once; threads are worth it for a large one.
  run_walk walk;
  start_run(walk, {step_kind::run, 0, first, to_list_end});
  std::uint64_t counted_at_once = 0;
  for (sentence_ref s; next_in_run(walk, s);) {
    if (++counted_at_once == worth_parts) break;
  }
  if (counted_at_once < worth_parts) return counted_at_once;
  const std::vector<tree_step> steps = plan_tree(first, parts_to_cut());
  if (steps.size() < 2) return count_tree_sentences(first);
  count_in_parts job;
  job.steps = &steps;
  job.counted.resize(steps.size());
  text_output none;
  work_in_order(job, steps.size(), none);
  return job.total;
}

}  // namespace samtal
