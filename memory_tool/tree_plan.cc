/*
 * Cuts a tree into steps by repeated passes over a list that starts as one run of everything. Each
 * pass puts the pieces of a run where the run stood, so the steps stay in text order and still
 * cover the whole tree. A run is later walked with start_run and then next_in_run until that gives
 * false, and an enter step is turned into its sentence by entered_sentence.
 */
#include "memory_tool/tree_plan.h"

#include <string>

namespace samtal {

namespace {

// A list of more sentences than this is cut into runs of this many.
constexpr std::uint64_t long_list = 512;

// Cutting stops at this many steps, or after this many levels.
constexpr std::size_t most_steps = std::size_t{1} << 16;
// Bounds the work on a deep chain of single replies, where a pass adds an enter and a leave but no
// further run: 24 passes give 49 steps, still with one run.
constexpr int most_levels = 24;

const node* last_chunk(const node* first) {
  const node* last = first;
  while (last->next != no_node) last = node_at(last->next);
  return last;
}

bool has_text(const node* first) {
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    if (c->text[0] != '\0') return true;
  }
  return false;
}

// Appends the steps that `run` is cut into; false when it cannot be cut.
bool cut_run(const tree_step& run, std::vector<tree_step>& out) {
  std::vector<node_ref> sentences;
  // For a run to the list's end, 513 sentences are enough to know that the list is long.
  for (node_ref s = run.first; s != no_node && sentences.size() < run.count;
       s = node_at(s)->sibling) {
    sentences.push_back(s);
    if (sentences.size() > long_list && run.count == to_list_end) break;
  }
  if (sentences.size() > long_list) {
    // The list is cut along its length, the last run to its end.
    std::uint64_t taken = 0;
    node_ref s = run.first;
    // An open run of 1300 sentences becomes runs of 512, 512 and 276, the last with its count set
    // back to to_list_end.
    while (s != no_node && taken < run.count) {
      const std::uint64_t left = run.count - taken;
      tree_step piece{step_kind::run, run.depth, s, left <= long_list ? left : long_list};
      std::uint64_t walked = 0;
      for (; s != no_node && walked < piece.count; s = node_at(s)->sibling) ++walked;
      if (s == no_node && run.count == to_list_end) piece.count = to_list_end;
      out.push_back(piece);
      taken += walked;
    }
    return true;
  }
  bool cut = false;
  tree_step between{step_kind::run, run.depth, no_node, 0};
  const auto end_between = [&] {
    if (between.count != 0) out.push_back(between);
    between = {step_kind::run, run.depth, no_node, 0};
  };
  for (const node_ref s : sentences) {
    const node* first = node_at(s);
    const node* last = last_chunk(first);
    // Neighbours that are not entered share one run: a, b with replies, c, d gives a run of 1, b
    // entered and left around its replies, and a run of 2.
    if (last->reply == no_node || !has_text(first)) {
      if (between.count++ == 0) between.first = s;
      continue;
    }
    end_between();
    out.push_back({step_kind::enter, run.depth, s, 0});
    out.push_back({step_kind::run, run.depth + 1, last->reply, to_list_end});
    out.push_back({step_kind::leave, run.depth, s, 0});
    cut = true;
  }
  end_between();
  return cut;
}

std::size_t runs_in(const std::vector<tree_step>& steps) {
  std::size_t runs = 0;
  for (const tree_step& step : steps) runs += step.kind == step_kind::run;
  return runs;
}

}  // namespace

std::vector<tree_step> plan_tree(node_ref first, std::size_t runs) {
  std::vector<tree_step> steps;
  if (first == no_node) return steps;
  steps.push_back({step_kind::run, 0, first, to_list_end});
  for (int level = 0; level < most_levels && runs_in(steps) < runs && steps.size() < most_steps;
       ++level) {
    std::vector<tree_step> cut_steps;
    bool cut = false;
    for (const tree_step& step : steps) {
      if (step.kind == step_kind::run && cut_steps.size() < most_steps) {
        // cut_run must stand first: after cut the || would skip the call, and the run would be
        // lost from the plan.
        cut = cut_run(step, cut_steps) || cut;
      } else {
        cut_steps.push_back(step);
      }
    }
    steps.swap(cut_steps);
    if (!cut) break;
  }
  return steps;
}

void start_run(run_walk& walk, const tree_step& run) {
  start_sentences(walk.walk, run.first);
  walk.left = run.count;
}

bool next_in_run(run_walk& walk, sentence_ref& sentence) {
  if (!next_sentence(walk.walk, sentence)) return false;
  if (sentence.depth == 0) {
    // Only sentences of the run's own list count, so the replies below its last one are still
    // given. The next sentence at depth 0 belongs to another run and ends the walk.
    if (walk.left == 0) {
      walk.walk.stack.clear();
      return false;
    }
    --walk.left;
  }
  return true;
}

sentence_ref entered_sentence(const tree_step& enter) {
  const node* first = node_at(enter.first);
  return {first, last_chunk(first), enter.depth};
}

}  // namespace samtal
