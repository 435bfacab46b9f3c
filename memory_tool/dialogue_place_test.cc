#include "memory_tool/dialogue_place.h"

#include <gtest/gtest.h>

#include "memory_tool/tree_text.h"
#include "store/chunk.h"
#include "store/sentence_walk.h"

namespace samtal {
namespace {

// hej (the first), its reply "ja" three turns down to "slut"; a later
// "hej" that lookups never reach; "god morgon" with no replies.
constexpr const char memory[] =
    "hej\n"
    "  ja\n"
    "    visst\n"
    "      slut\n"
    "    nej\n"
    "  kanske\n"
    "hej\n"
    "  senare\n"
    "god morgon\n";

std::string text_of(const node* first) {
  std::string text;
  gather_sentence_text(first, text);
  return text;
}

TEST(dialogue_place, a_path_is_followed_through_the_earliest_equal_sentences) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text(memory, &root, error));
  const struct {
    std::vector<std::string> path;
    std::size_t found;
    std::string list_first;  // the first sentence of the list it was found in
    std::string next_first;  // the first sentence at the place; "" for none
  } cases[] = {
      {{}, 0, "hej", "hej"},
      {{"hej"}, 1, "hej", "ja"},
      {{"hej", "ja", "visst"}, 3, "visst", "slut"},
      {{"hej", "ja", "visst", "slut"}, 4, "slut", ""},
      {{"god morgon"}, 1, "hej", ""},
      {{"hej", "senare"}, 1, "hej", "ja"},  // the later "hej" is not reached
      {{"nej"}, 0, "hej", "hej"},
      {{"hej", "ja", "visst", "slut", "mer"}, 4, "slut", ""},
      {{"Hej"}, 0, "hej", "hej"},  // letters keep their case
  };
  for (const auto& c : cases) {
    const dialogue_place place = find_place(&root, c.path);
    EXPECT_EQ(place.found, c.found) << c.path.size();
    EXPECT_EQ(place.sentence == nullptr, c.found == 0);
    EXPECT_EQ(text_of(node_at(*place.list)), c.list_first) << c.path.size();
    EXPECT_EQ(*place.next == no_node ? "" : text_of(node_at(*place.next)), c.next_first);
    if (c.found != 0) {
      link* start = sentence_start(place.list, *place.sentence);
      ASSERT_NE(start, nullptr);
      EXPECT_EQ(text_of(node_at(*start)), c.path[c.found - 1]);
    }
  }
}

TEST(dialogue_place, each_sentence_of_a_list_counts_what_lies_below_it) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text(memory, &root, error));
  std::string seen;
  for (const sentence_learnt& s : sentences_learnt(root)) {
    seen += text_of(s.first) + " " + std::to_string(s.under) + "|";
  }
  EXPECT_EQ(seen, "hej 5|hej 1|god morgon 0|");
  EXPECT_TRUE(sentences_learnt(no_node).empty());
  // "ja" ends in a list of its own, not in the top-level list.
  const link* ja = find_place(&root, {"hej", "ja"}).sentence;
  EXPECT_EQ(sentence_start(&root, *ja), nullptr);
}

}  // namespace
}  // namespace samtal
