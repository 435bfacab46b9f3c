#include "memory_tool/sentence_search.h"

#include <gtest/gtest.h>

#include "memory_tool/dialogue_place.h"
#include "memory_tool/shell_quote.h"
#include "memory_tool/tree_text.h"

namespace samtal {
namespace {

// Every match as a line of its path's words, and the number hidden.
std::string found(link* root, const search_query& query) {
  sentence_search search;
  start_search(search, root, query);
  std::string out;
  for (std::vector<std::string> path; next_match(search, path);) {
    out += path_line(path, false) + "\n";
  }
  return out + "dolda " + std::to_string(search.hidden);
}

TEST(sentence_search, every_place_a_matching_sentence_is_learnt) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text("Hej\n"
                             "  hej d\xE5\n"
                             "    \xC5H, HEJ\n"
                             "  nej\n"
                             "god morgon\n"
                             "  hej\n"
                             "Hej\n"
                             "  hej igen\n",
                             &root, error));
  const struct {
    search_query query;
    std::string paths;
  } cases[] = {
      {{"hej", false},
       "'Hej'\n'Hej' 'hej d\xE5'\n'Hej' 'hej d\xE5' '\xC5H, HEJ'\n'god morgon' 'hej'\n"
       "dolda 2"},
      {{"\xE5h", false}, "'Hej' 'hej d\xE5' '\xC5H, HEJ'\ndolda 0"},
      {{"\xC5", false}, "'Hej' 'hej d\xE5'\n'Hej' 'hej d\xE5' '\xC5H, HEJ'\ndolda 0"},
      {{"hej", true}, "'god morgon' 'hej'\ndolda 0"},
      {{"Hej", true}, "'Hej'\ndolda 1"},
      {{"igen", false}, "dolda 1"},
      {{"saknas", false}, "dolda 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(found(&root, c.query), c.paths) << c.query.text;
  }
}

// Each path found leads back to the sentence: its last sentence is the one
// that matched, at the place the search found it.
TEST(sentence_search, each_path_leads_back_to_its_sentence) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text("a\n  b\n    a\n  a\nb\n  a\n    a\n", &root, error));
  sentence_search search;
  start_search(search, &root, {"a", true});
  int matches = 0;
  for (std::vector<std::string> path; next_match(search, path); ++matches) {
    const dialogue_place place = find_place(&root, path);
    ASSERT_EQ(place.found, path.size());
    EXPECT_EQ(*place.sentence, search.firsts[path.size() - 1]);
  }
  EXPECT_EQ(matches, 5);
}

// In a list longer than is compared sentence by sentence, a later equal
// sentence is still found hidden.
TEST(sentence_search, a_long_list_hides_later_equal_sentences) {
  std::string memory;
  for (int i = 0; i < 100; ++i) memory += "m" + std::to_string(i) + "\n";
  memory += "m7\n  svar\nm99\n";
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text(memory, &root, error));
  EXPECT_EQ(found(&root, {"svar", false}), "dolda 1");
  EXPECT_EQ(found(&root, {"m99", true}), "'m99'\ndolda 1");
}

// The lines written are the paths the search finds, in the same order: a
// long list with equal sentences far apart, and replies three levels down
// under many of its sentences.
TEST(sentence_search, the_lines_written_are_the_paths_found) {
  std::string memory;
  for (int i = 0; i < 1500; ++i) {
    memory += "m" + std::to_string(i % 700) + "\n";
    if (i % 3 == 0) memory += "  svar " + std::to_string(i) + "\n    mer\n      m\xE4nga\n";
  }
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text(memory, &root, error));
  for (const search_query& query : {search_query{"m1", false}, search_query{"mer", true},
                                    search_query{"M\xC4", false}}) {
    const std::string one = found(&root, query);
    text_output out;
    out.kept = true;
    const search_found written = write_matches(&root, query, false, out);
    EXPECT_EQ(out.text + "dolda " + std::to_string(written.hidden), one) << query.text;
    EXPECT_NE(written.places, 0u);
    EXPECT_NE(written.hidden, 0u);
  }
}

}  // namespace
}  // namespace samtal
