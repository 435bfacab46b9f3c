/*
 * Checks both figures on an empty tree, a small one with all three kinds of link, and a very deep
 * one.
 */
#include "store/node_count.h"

#include <gtest/gtest.h>

#include "store/sentence.h"

namespace samtal {
namespace {

TEST(node_count, counts_and_measures_along_every_link) {
  EXPECT_EQ(count_nodes(no_node), 0u);
  EXPECT_EQ(deepest_link(no_node), 0u);
  link head = no_node;
  link* hej = find_or_add_sentence(&head, "hej hej");      // 2 nodes
  find_or_add_sentence(&head, "god morgon");               // 3
  find_or_add_reply(find_or_add_reply(hej, "ja"), "nej");  // 1 + 1
  EXPECT_EQ(count_nodes(head), 7u);
  // 'on' of 'god morgon' and 'nej' are both three links from 'hej '.
  EXPECT_EQ(deepest_link(head), 3u);
}

TEST(node_count, a_chain_of_a_million_links_is_counted_without_deep_calls) {
  link head = no_node;
  link* at = &head;
  // Each node hangs from the reply of the one before, so the last of the 1,000,000 is 999,999
  // links from the first.
  for (int i = 0; i < 1'000'000; ++i) {
    at = &node_at(*add_sentence(at, "a"))->reply;
  }
  EXPECT_EQ(count_nodes(head), 1'000'000u);
  EXPECT_EQ(deepest_link(head), 999'999u);
}

}  // namespace
}  // namespace samtal
