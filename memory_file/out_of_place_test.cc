#include "memory_file/out_of_place.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "memory_file/record_format.h"
#include "store/chunk.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::measured_out_of_place;

class out_of_place_test : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

TEST_F(out_of_place_test, the_count_is_exact_at_any_depth) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    testing::forget_memory();
    const unsigned deepest = 20 + round % 30;
    testing::build_random_tree(random, 400, deepest);
    const std::uint64_t predicted = count_records_out_of_place(memory_root);
    const std::uint64_t measured = measured_out_of_place();
    EXPECT_EQ(predicted, measured) << "round " << round;
    if (deepest <= deepest_safe_link) {
      EXPECT_EQ(predicted, 0u);
    }
  }
}

TEST_F(out_of_place_test, forty_sentences_lie_beyond_the_limit) {
  testing::build_top_level_list(40);
  testing::give_unique_texts(memory_root);
  const std::uint64_t predicted = count_records_out_of_place(memory_root);
  EXPECT_GT(predicted, 0u);
  EXPECT_EQ(predicted, measured_out_of_place());
}

// The records of a long list, read by their keys alone, run off the memory's
// tree into a long run of places where the memory has no node; the reply of
// the first sentence, last in record order, is handed back past that whole
// run to its place. The count follows both exactly. Measured here by walking
// the saved and the loaded tree side by side: a node is in place when the
// loaded tree holds the same text at its place.
TEST_F(out_of_place_test, a_long_run_of_records_off_the_tree_is_counted_exactly) {
  testing::build_top_level_list(100'000);
  add_sentence(&node_at(testing::last_chunk(memory_root))->reply, "svar");
  testing::give_unique_texts(memory_root);
  const node_ref saved = memory_root;
  const std::uint64_t predicted = count_records_out_of_place(saved);
  const std::string bytes = testing::record_bytes(saved);
  memory_root = no_node;
  testing::load_from_bytes(bytes);
  std::uint64_t nodes = 0, in_place = 0;
  std::vector<std::pair<node_ref, node_ref>> pending{{saved, memory_root}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    ++nodes;
    const node& n = *node_at(a);
    const node* m = node_at(b);
    if (m != nullptr && std::memcmp(n.text, m->text, node_text_size) == 0) ++in_place;
    const node_ref theirs[] = {m ? m->sibling : no_node, m ? m->next : no_node,
                               m ? m->reply : no_node};
    const node_ref ours[] = {n.sibling, n.next, n.reply};
    for (int kind = 0; kind < 3; ++kind) {
      if (ours[kind] != no_node) pending.emplace_back(ours[kind], theirs[kind]);
    }
  }
  EXPECT_EQ(predicted, nodes - in_place);
  EXPECT_GT(predicted, 70'000u);
  // The reply came back to its place.
  const node* reply = node_at(node_at(testing::last_chunk(memory_root))->reply);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::memcmp(reply->text,
                        node_at(node_at(testing::last_chunk(saved))->reply)->text,
                        node_text_size),
            0);
}

TEST_F(out_of_place_test, nodes_33_links_deep_come_back_in_place) {
  // The largest keys 33 links deep: a chain of replies and chunks, each
  // node also carrying siblings, which take the smallest keys.
  memory_root = new_node();
  node* n = node_at(memory_root);
  for (unsigned depth = 0; depth < deepest_safe_link; ++depth) {
    n->sibling = new_node();
    n = node_at((depth % 2 ? n->reply : n->next) = new_node());
  }
  testing::give_unique_texts(memory_root);
  EXPECT_EQ(count_records_out_of_place(memory_root), 0u);
  EXPECT_EQ(measured_out_of_place(), 0u);
}

}  // namespace
}  // namespace samtal
