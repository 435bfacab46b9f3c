#include "memory_tool/memory_union.h"

#include <gtest/gtest.h>

#include "store/node_count.h"
#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;

// A conversation `turns` long, each turn the reply of the one before.
node_ref conversation(int turns, const char* each) {
  link head = no_node;
  link* at = &head;
  for (int i = 0; i < turns; ++i) at = &node_at(*add_sentence(at, each))->reply;
  return head;
}

TEST(memory_union, conversations_of_any_length_are_joined_without_deep_calls) {
  link joined = no_node;
  join_tree(&joined, conversation(1'000'000, "a"));
  join_tree(&joined, conversation(1'000'001, "a"));
  // The second adds its last turn only; its other nodes are left behind.
  EXPECT_EQ(count_nodes(joined), 1'000'001u);
  EXPECT_EQ(deepest_link(joined), 1'000'000u);
}

TEST(memory_union, links_the_program_never_follows_stay_with_their_chunks) {
  link first = no_node;
  link* last = add_sentence(&first, "abcdefgh");
  add_sentence(&node_at(*last)->sibling, "syskon");  // on the last chunk
  link second = no_node;
  add_sentence(&second, "abcdefgh");
  add_sentence(&node_at(second)->reply, "svar");  // on the first chunk
  link joined = no_node;
  join_tree(&joined, first);
  join_tree(&joined, second);
  EXPECT_EQ(describe(joined), "abcd|efgh\n");
  // The first appearance's chunks, and what hangs from them.
  EXPECT_EQ(count_nodes(joined), 4u);
}

}  // namespace
}  // namespace samtal
