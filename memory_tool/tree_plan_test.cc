#include "memory_tool/tree_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "store/chunk.h"
#include "store/sentence_walk.h"

namespace samtal {
namespace {

// A tree of `width` sentences a list down to `depth` levels, a list of
// `long_list` sentences at the top, and a sentence without text among them.
node_ref tree(int width, int depth, int long_list) {
  link root = no_node;
  link* end = &root;
  int numbered = 0;
  std::vector<std::pair<link*, int>> lists{{end, 0}};
  for (int i = 0; i < long_list; ++i) {
    link* last = add_sentence(end, "l" + std::to_string(numbered++));
    end = &node_at(*end)->sibling;
    if (i % 97 == 0) {
      link* below = &node_at(*last)->reply;
      for (int d = 0; d < depth; ++d) {
        link* at = below;
        for (int w = 0; w < width; ++w) {
          link* reply_last = add_sentence(at, "s" + std::to_string(numbered++));
          at = &node_at(*at)->sibling;
          if (w == 1) below = &node_at(*reply_last)->reply;
        }
      }
    }
  }
  // A sentence without text: a node of NULs, with a reply.
  *end = new_node();
  add_sentence(&node_at(*end)->reply, "under tom");
  return root;
}

// The sentences of the steps in order, as "depth:text" each.
std::string stepped(const std::vector<tree_step>& steps, std::size_t& runs) {
  std::string out, text;
  runs = 0;
  for (const tree_step& step : steps) {
    if (step.kind == step_kind::enter) {
      gather_sentence_text(entered_sentence(step).first, text);
      out += std::to_string(step.depth) + ":" + text + "|";
    } else if (step.kind == step_kind::run) {
      ++runs;
      run_walk walk;
      start_run(walk, step);
      for (sentence_ref s; next_in_run(walk, s);) {
        gather_sentence_text(s.first, text);
        out += std::to_string(step.depth + s.depth) + ":" + text + "|";
      }
    }
  }
  return out;
}

std::string walked(node_ref first) {
  std::string out, text;
  sentence_walk walk;
  start_sentences(walk, first);
  for (sentence_ref s; next_sentence(walk, s);) {
    gather_sentence_text(s.first, text);
    out += std::to_string(s.depth) + ":" + text + "|";
  }
  return out;
}

TEST(tree_plan, the_steps_give_the_walk_of_the_whole_tree) {
  const struct {
    int width, depth, long_list;
    std::size_t runs_asked;
    std::size_t least_runs;
  } cases[] = {
      {3, 4, 5, 1, 1},
      {3, 4, 5, 16, 8},
      {2, 30, 3, 1000, 25},
      {2, 60, 1, 8, 8},
      {4, 2, 2000, 256, 87},  // a long list, cut along its length first
      {4, 2, 600, 1000, 29},
  };
  for (const auto& c : cases) {
    const node_ref first = tree(c.width, c.depth, c.long_list);
    const std::vector<tree_step> steps = plan_tree(first, c.runs_asked);
    std::size_t runs = 0;
    EXPECT_EQ(stepped(steps, runs), walked(first)) << c.long_list << ' ' << c.runs_asked;
    EXPECT_GE(runs, std::min(c.least_runs, c.runs_asked)) << c.long_list << ' ' << c.runs_asked;
    int open = 0;
    for (const tree_step& step : steps) {
      open += step.kind == step_kind::enter ? 1 : step.kind == step_kind::leave ? -1 : 0;
      EXPECT_GE(open, 0);
    }
    EXPECT_EQ(open, 0);
  }
  EXPECT_TRUE(plan_tree(no_node, 10).empty());
}

}  // namespace
}  // namespace samtal
