#include "memory_tool/tree_count.h"

#include <vector>

#include "memory_tool/ordered_parts.h"
#include "memory_tool/tree_plan.h"

namespace samtal {

namespace {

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
