#include "memory_file/out_of_place.h"

#include <gtest/gtest.h>

#include <random>

#include "memory_file/record_format.h"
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
