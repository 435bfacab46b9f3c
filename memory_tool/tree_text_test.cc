#include "memory_tool/tree_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;

// Each case is checked both ways: the escaped form must match exactly, with lower-case hex digits,
// and reading it must give back the same bytes.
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
      {"\x01\x1F\x7F", "\\x01\\x1f\\x7f"},
      {"\xE5\xE4\xF6\xA0\xFF", "\xE5\xE4\xF6\xA0\xFF"},
      {"\x80\x85\x9F", "\\x80\\x85\\x9f"},
      {"#1 #2", "\\x231 #2"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_sentence(c.text, out);
    EXPECT_EQ(out, c.escaped) << c.text;
    // Read back as a one-line text, it is the sentence again.
    link root = no_node;
    text_error error;
    ASSERT_TRUE(read_tree_text(out + "\n", &root, error)) << error.message;
    std::string back;
    // Joins the chunks, since a sentence of more than four characters comes back in several nodes.
    for (const node* n = node_at(root); n; n = node_at(n->next)) back += chunk_text(*n);
    EXPECT_EQ(back, c.text);
  }
}

// The cases go down and up between levels, so they also show that a line after a deeper one joins
// the right list: "hejsan" follows "ok" one level up and becomes the second reply to "hej".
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
      {"\\x4a\\x4A\n", "JJ\n"},
      // Empty lines and comments are skipped; a "#" after blanks is text.
      {"# en kommentar\n\nhej\n\n  tjena\r\n#\n  # inte kommentar\n",
       "hej\n  tjen|a\n  # in|te k|omme|ntar\n"},
      {"\x85raw\x9F\n", "\x85raw|\x9F\n"},
  };
  for (const auto& c : cases) {
    link root = no_node;
    text_error error;
    ASSERT_TRUE(read_tree_text(c.text, &root, error)) << error.message;
    // The chunk borders count here: "tjena" must be "tjen|a", a full chunk and then the rest.
    EXPECT_EQ(describe(root), c.tree) << c.text;
  }
}

// The last case has its bad byte in a comment line. It is refused all the same, because the
// conversion covers the whole text before comments are recognised.
TEST(tree_text, utf8_text_is_read_as_iso_8859_1_or_refused_at_its_line) {
  const struct {
    std::string utf8;
    std::uint64_t refused_line;  // 0: read
    std::string latin1_or_message;
  } cases[] = {
      {"bl\xC3\xA5\n  \xC3\xB6\xC2\x85\n", 0, "bl\xE5\n  \xF6\x85\n"},
      {"\xEF\xBB\xBFhej\n", 0, "hej\n"},
      {"hej\n  5 \xE2\x82\xAC\n", 2,
       "tecknet U+20AC finns inte i ISO 8859-1 och kan inte st\xE5 i ett minne"},
      {"hej\n\n# bl\xE5\n", 3,
       "byten 0xE5 \xE4r inte UTF-8 (en text i ISO 8859-1 l\xE4ses med --latin1)"},
  };
  for (const auto& c : cases) {
    std::string latin1;
    text_error error;
    const bool read = latin1_of_utf8_text(c.utf8, latin1, error);
    EXPECT_EQ(read, c.refused_line == 0) << c.utf8;
    // One column serves both outcomes: the converted text when the case is read, the message when
    // it is refused.
    EXPECT_EQ(read ? latin1 : error.message, c.latin1_or_message) << c.utf8;
    if (!read) {
      EXPECT_EQ(error.line, c.refused_line) << c.utf8;
    }
  }
}

// A text read in parts: a byte-order mark is skipped at the text's start
// only, and a refused line is counted through every part before it.
TEST(tree_text, a_text_read_in_parts_is_read_as_it_is_read_whole) {
  const std::string bom = "\xEF\xBB\xBF";
  utf8_text_reading reading;
  reading.forms.replace = true;
  std::string latin1;
  text_error error;
  ASSERT_TRUE(latin1_of_utf8_text(bom + "hej\n", latin1, error, reading));
  EXPECT_EQ(latin1, "hej\n");
  ASSERT_TRUE(latin1_of_utf8_text(bom + "5 \xE2\x82\xAC\n", latin1, error, reading));
  EXPECT_EQ(latin1, "?5 EUR\n");  // U+FEFF within the text has no form
  EXPECT_EQ(reading.forms.replaced, 2u);
  EXPECT_EQ(reading.lines, 2u);
  EXPECT_FALSE(latin1_of_utf8_text("ja\n\nbl\xE5\n", latin1, error, reading));
  EXPECT_EQ(error.line, 5u);
}

// Takes the size apart from the text, so that a chunk can hold a NUL with bytes after it, as
// "ab\0cd" with size 5 does. The size must fit in the node's text array.
node_ref chunk(const char* text, std::size_t size) {
  const node_ref n = new_node();
  std::memcpy(node_at(n)->text, text, size);
  return n;
}

TEST(tree_text, counts_what_it_cannot_carry) {
  // abcde (one five-byte chunk), with the reply ok
  // x|y, whose first chunk carries a reply and whose second a sibling
  // an empty sentence with a reply
  // ab\0cd (bytes after the NUL)
  const node_ref abcde = chunk("abcde", 5);
  node_at(abcde)->reply = chunk("ok", 2);
  const node_ref x = chunk("x", 1);
  node_at(abcde)->sibling = x;
  node_at(x)->next = chunk("y", 1);
  node_at(x)->reply = chunk("dold", 4);
  // The walk follows siblings from a sentence's first chunk only, so one on the second chunk is
  // never reached.
  node_at(node_at(x)->next)->sibling = chunk("dolt", 4);
  const node_ref empty = chunk("", 0);
  node_at(x)->sibling = empty;
  node_at(empty)->reply = chunk("under", 5);
  node_at(empty)->sibling = chunk("ab\0cd", 5);

  text_output text;
  // Keeps the text in the struct; otherwise it would be dropped at the hand-on, as no descriptor
  // is set.
  text.kept = true;
  text_gaps gaps;
  write_tree_text(abcde, text, gaps);
  EXPECT_EQ(text.text, "abcde\n  ok\nxy\nab\n");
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
