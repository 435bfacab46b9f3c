#include "memory_tool/forgetting.h"

#include <gtest/gtest.h>

#include "memory_tool/dialogue_place.h"
#include "memory_tool/tree_text.h"
#include "store/node_count.h"
#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {
namespace {

std::string text_of(node_ref first) {
  text_output out;
  out.kept = true;
  text_gaps gaps;
  write_tree_text(first, out, gaps);
  return out.text;
}

TEST(forgetting, a_sentence_goes_with_everything_below_it) {
  const struct {
    const char* memory;
    std::vector<std::string> path;
    const char* left;
    forgotten gone;
  } cases[] = {
      // The only opening: the memory is empty.
      {"hej\n  ja\n", {"hej"}, "", {1, 2, 2}},
      // The first, a middle and the last sentence of a list.
      {"a\nb\nc\n", {"a"}, "b\nc\n", {1, 1, 1}},
      {"a\nb\nc\n", {"b"}, "a\nc\n", {1, 1, 1}},
      {"a\nb\nc\n", {"c"}, "a\nb\n", {1, 1, 1}},
      // Three turns down, a sentence of three chunks with two below it.
      {"hej\n  ja\n    och s\xE5 vidare\n      mer\n        sist\n    nej\n",
       {"hej", "ja", "och s\xE5 vidare"},
       "hej\n  ja\n    nej\n",
       {1, 3, 6}},
      // The earliest of two equal sentences.
      {"hej\n  ett\nhej\n  tv\xE5\n", {"hej"}, "hej\n  tv\xE5\n", {1, 2, 2}},
  };
  for (const auto& c : cases) {
    link root = no_node;
    text_error error;
    ASSERT_TRUE(read_tree_text(c.memory, &root, error)) << c.memory;
    const std::uint64_t before = count_nodes(root);
    const dialogue_place place = find_place(&root, c.path);
    ASSERT_EQ(place.found, c.path.size()) << c.memory;
    link* at = sentence_start(place.list, *place.sentence);
    ASSERT_NE(at, nullptr);
    const forgotten gone = forget_sentence(at);
    EXPECT_EQ(text_of(root), c.left) << c.memory;
    EXPECT_EQ(gone.places, c.gone.places) << c.memory;
    EXPECT_EQ(gone.sentences, c.gone.sentences) << c.memory;
    EXPECT_EQ(gone.nodes, c.gone.nodes) << c.memory;
    EXPECT_EQ(count_nodes(root), before - gone.nodes) << c.memory;
  }
}

TEST(forgetting, everywhere_takes_every_equal_sentence_at_every_depth) {
  const struct {
    const char* memory;
    const char* text;
    const char* left;
    forgotten gone;
  } cases[] = {
      {"hej\n  hej\n    ja\n  nej\nja\nhej\n", "hej", "ja\n", {2, 5, 5}},
      {"a\n  ja\n    ja\nb\n  ja\nja\n", "ja", "a\nb\n", {3, 4, 4}},
      {"a\n  b\n", "c", "a\n  b\n", {0, 0, 0}},
      {"ja\n", "ja", "", {1, 1, 1}},
      {"hej hej\n", "hej", "hej hej\n", {0, 0, 0}},  // the whole sentence only
  };
  for (const auto& c : cases) {
    link root = no_node;
    text_error error;
    ASSERT_TRUE(read_tree_text(c.memory, &root, error)) << c.memory;
    const forgotten gone = forget_everywhere(&root, c.text);
    EXPECT_EQ(text_of(root), c.left) << c.memory;
    EXPECT_EQ(gone.places, c.gone.places) << c.memory;
    EXPECT_EQ(gone.sentences, c.gone.sentences) << c.memory;
    EXPECT_EQ(gone.nodes, c.gone.nodes) << c.memory;
  }
}

// A list long enough to be indexed for lookups finds what is left, not what
// went, once a sentence is forgotten.
TEST(forgetting, lookups_in_a_long_list_find_what_is_left) {
  link root = no_node;
  for (int i = 0; i < 40; ++i) find_or_add_sentence(&root, "mening " + std::to_string(i));
  find_or_add_sentence(&root, "mening 30");  // indexes the list
  link* at = sentence_start(&root, *find_sentence(&root, "mening 30"));
  ASSERT_NE(at, nullptr);
  forget_sentence(at);
  EXPECT_EQ(find_sentence(&root, "mening 30"), nullptr);
  ASSERT_NE(find_sentence(&root, "mening 31"), nullptr);
  EXPECT_EQ(count_tree_sentences(root), 39u);
}

}  // namespace
}  // namespace samtal
