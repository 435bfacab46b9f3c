#include "memory_tool/tree_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;

TEST(tree_text, escapes_what_would_break_a_line) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"hej", "hej"},
      {"hej hej", "hej hej"},
      {" hej ", "\\x20hej\\x20"},
      {" ", "\\x20"},
      {"a\\b", "a\\\\b"},
      {"\t\n\r", "\\t\\n\\r"},
      {"\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
      {"\xE5\xE4\xF6\x80\xFF", "\xE5\xE4\xF6\x80\xFF"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_sentence(c.text, out);
    EXPECT_EQ(out, c.escaped) << c.text;
    // Read back as a one-line text, it is the sentence again.
    link root = nullptr;
    text_error error;
    ASSERT_TRUE(read_tree_text(out + "\n", &root, error)) << error.message;
    std::string back;
    for (const node* n = root; n; n = n->next) back += chunk_text(*n);
    EXPECT_EQ(back, c.text);
  }
}

TEST(tree_text, reads_levels_in_four_character_chunks) {
  const struct {
    std::string text;
    std::string tree;
  } cases[] = {
      {"", ""},
      {"hej\n  tjena\n    ok\n  hejsan\nab\n",
       "hej\n  tjen|a\n    ok\n  hejs|an\nab\n"},
      {"a\r\n  b\r\nc", "a\n  b\nc\n"},
      {"a\n  b\n    c\nd\n  e\n", "a\n  b\n    c\nd\n  e\n"},
      {"\\x41\\x42\\x43\\x44\\x45\n", "ABCD|E\n"},
  };
  for (const auto& c : cases) {
    link root = nullptr;
    text_error error;
    ASSERT_TRUE(read_tree_text(c.text, &root, error)) << error.message;
    EXPECT_EQ(describe(root), c.tree) << c.text;
  }
}

node* chunk(const char* text, std::size_t size) {
  node* n = new_node();
  std::memcpy(n->text, text, size);
  return n;
}

TEST(tree_text, counts_what_it_cannot_carry) {
  // abcde (one five-byte chunk), with the reply ok
  // x|y, whose first chunk carries a reply and whose second a sibling
  // an empty sentence with a reply
  // ab\0cd (bytes after the NUL)
  node* abcde = chunk("abcde", 5);
  abcde->reply = chunk("ok", 2);
  node* x = chunk("x", 1);
  abcde->sibling = x;
  x->next = chunk("y", 1);
  x->reply = chunk("dold", 4);
  x->next->sibling = chunk("dolt", 4);
  node* empty = chunk("", 0);
  x->sibling = empty;
  empty->reply = chunk("under", 5);
  empty->sibling = chunk("ab\0cd", 5);

  std::string text;
  text_gaps gaps;
  write_tree_text(abcde, text, gaps);
  EXPECT_EQ(text, "abcde\n  ok\nxy\nab\n");
  EXPECT_EQ(gaps.rechunked.count, 2u);  // abcde, and x|y in two short chunks
  EXPECT_EQ(gaps.rechunked.first_line, 1u);
  EXPECT_EQ(gaps.earlier_replies.count, 1u);
  EXPECT_EQ(gaps.earlier_replies.first_line, 3u);
  EXPECT_EQ(gaps.later_siblings.count, 1u);
  EXPECT_EQ(gaps.empty_sentences.count, 1u);
  EXPECT_EQ(gaps.empty_sentences.first_line, 4u);
  EXPECT_EQ(gaps.hidden_bytes.count, 1u);
  EXPECT_EQ(gaps.hidden_bytes.first_line, 4u);
  EXPECT_EQ(gaps.nodes_left_out, 4u);  // dold, dolt, the empty one, under
}

}  // namespace
}  // namespace samtal
