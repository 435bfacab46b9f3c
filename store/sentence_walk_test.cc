#include "store/sentence_walk.h"

#include <gtest/gtest.h>

#include <string>

#include "store/node_count.h"
#include "store/sentence.h"

namespace samtal {
namespace {

// The walk as lines: each sentence's text indented by its depth, and "-"
// where its replies were left out.
std::string walked(node_ref first, const std::string& skipped = "") {
  std::string out;
  std::string text;
  sentence_walk walk;
  start_sentences(walk, first);
  for (sentence_ref s; next_sentence(walk, s);) {
    gather_sentence_text(s.first, text);
    out += std::string(2 * s.depth, ' ') + text;
    EXPECT_EQ(s.last->next, no_node) << text;
    if (text == skipped) {
      skip_replies(walk, s);
      out += " -";
    }
    out += '\n';
  }
  return out;
}

TEST(sentence_walk, gives_sentences_in_text_order_and_counts_the_whole_tree) {
  link root = no_node;
  link* hej = find_or_add_sentence(&root, "hej hej");
  link* ja = find_or_add_reply(hej, "ja");
  find_or_add_reply(ja, "nej");
  find_or_add_reply(hej, "kanske det");
  find_or_add_sentence(&root, "god morgon");
  EXPECT_EQ(walked(root), "hej hej\n  ja\n    nej\n  kanske det\ngod morgon\n");
  EXPECT_EQ(walked(root, "ja"), "hej hej\n  ja -\n  kanske det\ngod morgon\n");
  EXPECT_EQ(walked(root, "hej hej"), "hej hej -\ngod morgon\n");
  // Sentences, where count_nodes counts chunks.
  EXPECT_EQ(count_tree_sentences(root), 5u);
  EXPECT_EQ(count_nodes(root), 10u);
  EXPECT_EQ(count_tree_sentences(*ja), 3u);  // "ja", its reply and its sibling
  EXPECT_EQ(count_tree_sentences(node_at(*ja)->reply), 1u);
  EXPECT_EQ(count_tree_sentences(no_node), 0u);
  EXPECT_EQ(walked(no_node), "");
}

TEST(sentence_walk, follows_only_the_links_the_program_follows) {
  link root = no_node;
  link* last = add_sentence(&root, "abcdefgh");
  // A sibling on the last chunk and a reply on the first: never followed.
  add_sentence(&node_at(*last)->sibling, "syskon");
  add_sentence(&node_at(root)->reply, "svar");
  EXPECT_EQ(walked(root), "abcdefgh\n");
  EXPECT_EQ(count_tree_sentences(root), 1u);
}

TEST(sentence_walk, a_conversation_a_million_turns_long_is_walked_without_deep_calls) {
  link root = no_node;
  link* at = &root;
  for (int i = 0; i < 1'000'000; ++i) at = &node_at(*add_sentence(at, "a"))->reply;
  EXPECT_EQ(count_tree_sentences(root), 1'000'000u);
  sentence_walk walk;
  start_sentences(walk, root);
  sentence_ref s;
  std::uint32_t deepest = 0;
  while (next_sentence(walk, s)) deepest = s.depth;
  EXPECT_EQ(deepest, 999'999u);
}

}  // namespace
}  // namespace samtal
