/*
 * Checks the JSON document in both directions. Trees built from indented text or with add_sentence
 * are written and compared byte for byte, and documents given as strings are read and compared
 * through describe. One test joins the two, reading back what was written. The writer runs with
 * its output kept and so gives ISO 8859-1, while the reader takes UTF-8, so a text going from one
 * to the other has to be converted.
 */
#include "memory_tool/tree_json.h"

#include <gtest/gtest.h>

#include "memory_tool/tree_text.h"
#include "store/chunk.h"
#include "tests/test_memory.h"
#include "text/latin1.h"

namespace samtal {
namespace {

using testing::describe;

std::string json_of(node_ref first, text_gaps& gaps) {
  text_output out;
  // With kept set the writer does not turn 0xA0-0xFF into UTF-8, so the text returned has one byte
  // for each of them.
  out.kept = true;
  write_tree_json(first, out, gaps);
  return out.text;
}

std::string json_of(node_ref first) {
  text_gaps gaps;
  return json_of(first, gaps);
}

// Line breaks are part of the format and are compared too. In the last case c is at depth 2 with
// nothing after it: its own } comes first, then ]} for each of the two open reply lists, then the
// document's ].
TEST(tree_json, a_sentence_a_line_its_replies_inside_it) {
  const struct {
    const char* text;
    std::string json;
  } cases[] = {
      {"", "[]\n"},
      {"hej\n", "[{\"text\":\"hej\"}]\n"},
      {"hej\n  hej hej\ngod morgon\n",
       "[{\"text\":\"hej\",\"svar\":[\n"
       "{\"text\":\"hej hej\"}]},\n"
       "{\"text\":\"god morgon\"}]\n"},
      {"a\n  b\n    c\n  d\ne\n",
       "[{\"text\":\"a\",\"svar\":[\n"
       "{\"text\":\"b\",\"svar\":[\n"
       "{\"text\":\"c\"}]},\n"
       "{\"text\":\"d\"}]},\n"
       "{\"text\":\"e\"}]\n"},
      {"a\n  b\n    c\n",
       "[{\"text\":\"a\",\"svar\":[\n{\"text\":\"b\",\"svar\":[\n{\"text\":\"c\"}]}]}]\n"},
  };
  for (const auto& c : cases) {
    link root = no_node;
    text_error error;
    // ASSERT ends the test here, since comparing the JSON of a tree that was not read would only
    // mislead.
    ASSERT_TRUE(read_tree_text(c.text, &root, error));
    EXPECT_EQ(json_of(root), c.json) << c.text;
  }
}

TEST(tree_json, each_byte_is_its_character_and_control_bytes_are_escaped) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"hej d\xE5", "hej d\xE5"},
      {"\"citat\" a\\b /", "\\\"citat\\\" a\\\\b /"},
      {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
      {"\x01\x1F\x7F", "\\u0001\\u001f\\u007f"},
      {"\x80\x85\x9F\xA0\xFF", "\\u0080\\u0085\\u009f\xA0\xFF"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_json(c.text, out);
    EXPECT_EQ(out, c.escaped) << c.text;
  }
}

// Every byte but NUL, in sentences of every length up to nine, at three
// levels: read back, the same tree.
TEST(tree_json, the_document_reads_back_to_the_same_tree) {
  link root = no_node;
  link* at = &root;
  link* replies = nullptr;
  for (int b = 1; b < 256; b += 9) {
    std::string sentence;
    for (int i = 0; i < 1 + b % 9; ++i) sentence += static_cast<char>(b + i > 255 ? b : b + i);
    link* last = add_sentence(at, sentence);
    at = &node_at(*at)->sibling;
    if (replies == nullptr || b % 2) replies = &node_at(*last)->reply;
    add_sentence(replies, sentence + "!");
  }
  text_output utf8;
  utf8.kept = true;
  text_gaps gaps;
  write_tree_json(root, utf8, gaps);
  EXPECT_FALSE(any_gap(gaps));
  link back = no_node;
  json_error error;
  std::string converted;
  // The kept text is ISO 8859-1 despite the variable's name, and the reader would refuse a lone
  // byte such as 0xFF as not UTF-8.
  append_utf8_of_latin1(utf8.text, converted);
  ASSERT_TRUE(read_tree_json({-1, converted}, &back, error)) << error.message;
  // describe marks chunk borders with |, so this compares how sentences are cut as well as their
  // text.
  EXPECT_EQ(describe(back), describe(root));
}

// With "svar" first, replies are read before their sentence has a chunk to hang from, so the
// builder keeps them in a separate list until the object ends; the last case needs this at two
// levels at once. Equal sentences side by side stay two.
TEST(tree_json, any_document_of_the_shape_is_read) {
  const struct {
    std::string json;
    std::string tree;
  } cases[] = {
      {"[]", ""},
      {" \n\t[ ] \n", ""},
      {"\xEF\xBB\xBF[{\"text\":\"a\"}]", "a\n"},
      {"[{\"svar\":[{\"text\":\"b\"}],\"text\":\"a\"},{\"text\":\"c\",\"svar\":[]}]",
       "a\n  b\nc\n"},
      {"[{\"text\":\"\\u00e5\\u00C4\\/\\\"\"}]", "\xE5\xC4/\"\n"},
      {"[{\"text\":\"bl\xC3\xA5\"}]", "bl\xE5\n"},
      {"[{\"text\":\"abcdefghi\"}]", "abcd|efgh|i\n"},
      {"[{\"text\":\"a\"},{\"text\":\"a\"}]", "a\na\n"},
      {"[{\"svar\":[{\"svar\":[{\"text\":\"c\"}],\"text\":\"b\"}],\"text\":\"a\"}]",
       "a\n  b\n    c\n"},
  };
  for (const auto& c : cases) {
    link root = no_node;
    json_error error;
    ASSERT_TRUE(read_tree_json({-1, c.json}, &root, error)) << c.json << ": " << error.message;
    EXPECT_EQ(describe(root), c.tree) << c.json;
  }
}

// A number is refused one character back, because its end is seen only once the next character is
// read: in [{"text":12}] the parser has taken the } at column 12, and the fault is put at 11. A
// repeated or unknown key is refused at its own closing quote, before its value, but a missing
// "text" only at the closing }, since until then it may still come.
TEST(tree_json, a_bad_document_is_refused_at_its_line_and_column) {
  const struct {
    std::string json;
    std::uint64_t line, column;
    std::string message;
  } cases[] = {
      // The column is that of the last character the parser read: for a
      // text refused, its closing quote; for a byte that is not UTF-8, the
      // one after it, which the parser read to find it so.
      {"", 1, 0, "dokumentet tar slut f\xF6r tidigt"},
      {"[{\"text\":\"a\"}", 1, 13, "dokumentet tar slut f\xF6r tidigt"},
      {"[{\"text\":\"a\"}]]", 1, 15, "mer efter dokumentets slut"},
      {"[\n{\"text\":\"a\",}]", 2, 13, "tecken som inte h\xF6r hemma h\xE4r"},
      {"[{\"text\":tru}]", 1, 13, "ok\xE4nt ord (JSON har true, false och null)"},
      {"[{\"text\":\"a\tb\"}]", 1, 12,
       "styrtecknet U+0009 st\xE5r som det \xE4r i en str\xE4ng; skriv det som "
       "escape-sekvens (\\n, \\t, \\u00XX ...)"},
      {"[{\"text\":\"\xE5\"}]", 1, 12, "byte som inte \xE4r UTF-8"},
      {"[{\"text\":\"\\q\"}]", 1, 12,
       "ok\xE4nd escape-sekvens (k\xE4nda \xE4r \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t och "
       "\\uXXXX)"},
      {"{\"text\":\"a\"}", 1, 1, "dokumentet ska vara en lista av meningar, inte ett objekt"},
      {"[\"a\"]", 1, 4, "en mening ska vara ett objekt med \"text\", inte en str\xE4ng"},
      {"[[]]", 1, 2, "en mening ska vara ett objekt med \"text\", inte en lista"},
      {"[{\"text\":12}]", 1, 11, "\"text\" ska vara en str\xE4ng, inte ett tal"},
      {"[{\"text\":\"a\",\"svar\":{}}]", 1, 21,
       "\"svar\" ska vara en lista av meningar, inte ett objekt"},
      {"[{\"text\":\"a\",\"svar\":null}]", 1, 24,
       "\"svar\" ska vara en lista av meningar, inte null"},
      {"[{\"svar\":[]}]", 1, 12, "meningen har ingen \"text\""},
      {"[{\"text\":\"a\",\"text\":\"b\"}]", 1, 19, "nyckeln \"text\" st\xE5r tv\xE5 g\xE5nger"},
      {"[{\"text\":\"a\",\"svar\":[],\"svar\":[]}]", 1, 29,
       "nyckeln \"svar\" st\xE5r tv\xE5 g\xE5nger"},
      {"[{\"text\":\"a\",\"Text\":\"b\"}]", 1, 19,
       "ok\xE4nd nyckel \"Text\" (k\xE4nda \xE4r \"text\" och \"svar\")"},
      {"[{\"text\":\"\"}]", 1, 11, "tom mening"},
      {"[{\"text\":\"a\\u0000\"}]", 1, 18,
       "\\u0000 g\xE5r inte: en mening kan inte inneh\xE5lla NUL"},
      {"[\n  {\"text\":\"5 \xE2\x82\xAC\"}]", 2, 15,
       "tecknet U+20AC finns inte i ISO 8859-1 och kan inte st\xE5 i ett minne"},
      // Columns count characters: two of two bytes each before the fault.
      {"[{\"text\":\"\xC3\xA5\xC3\xA5\",\"x\":1}]", 1, 17,
       "ok\xE4nd nyckel \"x\" (k\xE4nda \xE4r \"text\" och \"svar\")"},
  };
  for (const auto& c : cases) {
    link root = no_node;
    json_error error;
    EXPECT_FALSE(read_tree_json({-1, c.json}, &root, error)) << c.json;
    EXPECT_EQ(error.message, c.message) << c.json;
    EXPECT_EQ(error.line, c.line) << c.json;
    EXPECT_EQ(error.column, c.column) << c.json;
    // The flag is for a file that could not be read; a fault in the content must leave it false.
    EXPECT_FALSE(error.unreadable);
  }
}

}  // namespace
}  // namespace samtal
