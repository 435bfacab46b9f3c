/*
 * Exercises comparing, adding, finding, matching and printing sentences, and checks both the links
 * these calls return and the chains left in memory. Link addresses are compared as well as texts,
 * because two sentences with the same text at different places are told apart only by the link
 * that holds their last chunk. Some tests file under the shared memory_root and others under a
 * head link of their own. Where a lookup must add nothing, the store is described before and after
 * it and the two texts are compared.
 */
#include "store/sentence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::chunks_of;
using testing::describe;

class sentence_store : public ::testing::Test {
 protected:
  // memory_root is shared by the tests, and several expect an exact description of all that hangs
  // from it, so each test has to start with nothing filed.
  void SetUp() override { testing::forget_memory(); }
};

TEST(compare_strings, tells_equal_prefix_and_different) {
  struct {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"", "", 2},        {"hej", "hej", 2},  {"ab", "abc", 1},
      {"abc", "ab", -1},  {"abc", "abd", 0},  {"", "a", 1},
      {"Hej", "hej", 0},  {"hej ", "hej", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_strings(c.a, c.b), c.result) << c.a << " / " << c.b;
  }
}

TEST_F(sentence_store, cuts_sentences_into_chunks_of_four) {
  struct {
    const char* text;
    std::vector<std::string> chunks;
  } cases[] = {
      {"a", {"a"}},
      {"abcd", {"abcd"}},
      {"abcde", {"abcd", "e"}},
      {"hej hej", {"hej ", "hej"}},
      {"abcdefgh", {"abcd", "efgh"}},
  };
  for (const auto& c : cases) {
    // A fresh head for each case keeps its sentence alone in its list. Four characters fill one
    // chunk with no empty chunk after it; a fifth opens a second chunk, so "abcde" gives "abcd"
    // and "e".
    link head = no_node;
    link* last = add_sentence(&head, c.text);
    EXPECT_EQ(chunks_of(head), c.chunks) << c.text;
    EXPECT_EQ(chunk_text(*node_at(*last)), c.chunks.back()) << c.text;
    EXPECT_EQ(node_at(*last)->next, no_node);
  }
}

TEST_F(sentence_store, first_sentence_goes_at_the_head_link) {
  link* last = find_or_add_sentence(&memory_root, "hej");
  ASSERT_NE(memory_root, no_node);
  // The link returned is the place that holds the reference, not a copy of it: a one-chunk
  // sentence filed in an empty list is held by the head link itself.
  EXPECT_EQ(last, &memory_root);
  EXPECT_EQ(describe(memory_root), "hej\n");
}

TEST_F(sentence_store, finds_only_exact_whole_sentences) {
  link* hej = find_or_add_sentence(&memory_root, "hej");
  link* hej_hej = find_or_add_sentence(&memory_root, "hej hej");
  const std::string before = "hej\nhej |hej\n";
  ASSERT_EQ(describe(memory_root), before);

  // Each sentence finds itself, a prefix being a sentence of its own, and
  // finding allocates nothing.
  EXPECT_EQ(find_or_add_sentence(&memory_root, "hej"), hej);
  EXPECT_EQ(find_or_add_sentence(&memory_root, "hej hej"), hej_hej);
  EXPECT_EQ(describe(memory_root), before);

  // Case and trailing blanks count.
  EXPECT_NE(find_or_add_sentence(&memory_root, "Hej"), hej);
  EXPECT_NE(find_or_add_sentence(&memory_root, "hej "), hej);
  EXPECT_NE(find_or_add_sentence(&memory_root, "he"), hej);
  // The inequalities above would also hold for a null result; this shows that each of the three
  // texts was filed, in call order, at the end of the list.
  EXPECT_EQ(describe(memory_root), before + "Hej\nhej \nhe\n");
}

TEST_F(sentence_store, replies_belong_to_their_place) {
  link* hej = find_or_add_sentence(&memory_root, "hej");
  find_or_add_reply(hej, "hej hej");
  link* top_hej_hej = find_or_add_sentence(&memory_root, "hej hej");
  EXPECT_NE(top_hej_hej, &node_at(*hej)->reply);
  // The same text is stored twice: the indented line is the reply, the last line the top-level
  // sentence. A lookup in the top-level list does not find the copy among the replies.
  EXPECT_EQ(describe(memory_root), "hej\n  hej |hej\nhej |hej\n");
}

TEST_F(sentence_store, finds_the_earliest_of_equal_sentences) {
  link* first = find_or_add_sentence(&memory_root, "tjena");
  // A second copy, as a memory file loaded twice gives.
  add_sentence(&node_at(*first)->sibling, "tjena");
  EXPECT_EQ(find_or_add_sentence(&memory_root, "tjena"), first);
}

TEST_F(sentence_store, long_sentences_are_found_again_whole) {
  const std::string long_line(10'000, 'x');
  link* stored = find_or_add_sentence(&memory_root, long_line);
  EXPECT_EQ(chunks_of(memory_root).size(), 2'500u);
  EXPECT_EQ(find_or_add_sentence(&memory_root, long_line), stored);
  // Sentences that agree for the first 40 characters or more stay apart:
  // each is filed whole, behind the first, and found again at its own place.
  const std::string longer = long_line + "y";
  const std::string other = std::string(44, 'x') + "y";
  link* longer_at = find_or_add_sentence(&memory_root, longer);
  link* other_at = find_or_add_sentence(&memory_root, other);
  const node_ref second = node_at(memory_root)->sibling;
  ASSERT_NE(second, no_node);
  // 10,001 characters make 2,500 full chunks and one more for the "y".
  std::vector<std::string> expected(2'500, "xxxx");
  expected.push_back("y");
  EXPECT_EQ(chunks_of(second), expected);
  ASSERT_NE(node_at(second)->sibling, no_node);
  // 44 characters make 11 full chunks, again with the "y" in a chunk of its own.
  expected.assign(11, "xxxx");
  expected.push_back("y");
  EXPECT_EQ(chunks_of(node_at(second)->sibling), expected);
  EXPECT_EQ(node_at(node_at(second)->sibling)->sibling, no_node);
  EXPECT_EQ(*longer_at, testing::last_chunk(second));
  EXPECT_EQ(*other_at, testing::last_chunk(node_at(second)->sibling));
  EXPECT_EQ(find_or_add_sentence(&memory_root, longer), longer_at);
  EXPECT_EQ(find_or_add_sentence(&memory_root, other), other_at);
  EXPECT_EQ(find_or_add_sentence(&memory_root, long_line), stored);
}

TEST_F(sentence_store, five_character_chunks_match_and_print_as_five) {
  // As a memory file can give: every text byte a character.
  link head = no_node;
  add_sentence(&head, "x");
  // Fills all five text bytes, so no NUL marks the end of the chunk. add_sentence cuts at four
  // characters, so such chunks have to be written by hand.
  std::memcpy(node_at(head)->text, "abcde", 5);
  node_at(head)->next = new_node();
  std::memcpy(node_at(node_at(head)->next)->text, "fghij", 5);

  EXPECT_EQ(match_sentence(&head, "abcdefghij"), &node_at(head)->next);
  // Nine characters end inside the second chunk and eleven run past it; neither is a match.
  EXPECT_EQ(match_sentence(&head, "abcdefghi"), nullptr);
  EXPECT_EQ(match_sentence(&head, "abcdefghijk"), nullptr);
  std::string out;
  EXPECT_EQ(print_sentence(&head, out), &node_at(head)->next);
  EXPECT_EQ(out, "abcdefghij");
}

TEST_F(sentence_store, prints_a_sentence_and_returns_its_last_chunk) {
  link* last = find_or_add_sentence(&memory_root, "hej hej");
  std::string out = "before";
  EXPECT_EQ(print_sentence(&memory_root, out), last);
  EXPECT_EQ(chunk_text(*node_at(*last)), "hej");
  EXPECT_EQ(out, "beforehej hej");
}

TEST_F(sentence_store, finding_without_adding_finds_the_earliest_or_nothing) {
  // Short lists are walked, longer ones searched through their index.
  for (const int length : {3, 30}) {
    link head = no_node;
    std::vector<link*> filed;
    for (int i = 0; i < length; ++i) {
      filed.push_back(find_or_add_sentence(&head, "mening " + std::to_string(i)));
    }
    // A second copy, as a file loaded twice gives, and an empty sentence.
    link* end = &head;
    while (*end != no_node) end = &node_at(*end)->sibling;
    add_sentence(end, "mening 1");
    // A node without text stands for an empty sentence, placed after the second copy of "mening
    // 1".
    node_at(*end)->sibling = new_node();
    const std::string before = describe(head);
    EXPECT_EQ(find_sentence(&head, "mening 1"), filed[1]) << length;
    EXPECT_EQ(find_sentence(&head, "mening " + std::to_string(length - 1)),
              filed.back())
        << length;
    EXPECT_EQ(find_sentence(&head, "mening"), nullptr) << length;
    EXPECT_EQ(find_sentence(&head, "mening 10 "), nullptr) << length;
    // The empty sentence is a single chunk, so the link that holds it is the sibling field of the
    // copy before it.
    EXPECT_EQ(find_sentence(&head, ""), &node_at(*end)->sibling) << length;
    EXPECT_EQ(describe(head), before) << length;
  }
  link empty = no_node;
  EXPECT_EQ(find_sentence(&empty, "hej"), nullptr);
  // The head still holds no node, so the failed lookup filed nothing.
  EXPECT_EQ(empty, no_node);
}

}  // namespace
}  // namespace samtal
