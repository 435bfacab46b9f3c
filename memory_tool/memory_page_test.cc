/*
 * Checks the page's escaping and number format on tables of short inputs, and its embedded data on
 * whole pages. One tree of five sentences is written under several limits, and the JSON taken from
 * each page is compared exactly, while the figures must stay those of the whole tree. An empty
 * memory has a test of its own.
 */
#include "memory_tool/memory_page.h"

#include <gtest/gtest.h>

#include "memory_tool/tree_text.h"

namespace samtal {
namespace {

TEST(memory_page, texts_are_json_strings_that_cannot_end_their_element) {
  // Bytes 0x80 to 0x9F are control bytes in ISO 8859-1 and are escaped like those below 0x20; from
  // 0xA0 up they pass unchanged.
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"hej", "\"hej\""},
      {"\"ja\" a\\b", "\"\\u0022ja\\u0022 a\\u005cb\""},
      {"</script><!--", "\"\\u003c/script\\u003e\\u003c!--\""},
      {"&amp;", "\"\\u0026amp;\""},
      {"a\tb\n\r\x01\x1F", "\"a\\u0009b\\u000a\\u000d\\u0001\\u001f\""},
      {"\x7F\x80\x85\x9F", "\"\\u007f\\u0080\\u0085\\u009f\""},
      {"\xE5\xE4\xF6 \xA0\xFF", "\"\xE5\xE4\xF6 \xA0\xFF\""},  // letters as they are
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_page_string(c.text, out);
    EXPECT_EQ(out, c.json) << c.text;
  }
}

TEST(memory_page, names_are_html_text) {
  const struct {
    std::string name;
    std::string html;
  } cases[] = {
      {"minne.bin", "minne.bin"},
      {"<b>&\"'.bin", "&lt;b&gt;&amp;&quot;&#39;.bin"},
      {"rad\nbrytning\t\x01.bin", "rad\\nbrytning\\t\\x01.bin"},
      {"bl\xE5.bin", "bl\xE5.bin"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_html_text(c.name, out);
    EXPECT_EQ(out, c.html) << c.name;
  }
}

TEST(memory_page, numbers_in_groups_of_three) {
  // The literals are split after \xA0 because a hex escape takes in every hex digit that follows
  // it, the zeros of the next group too.
  const struct {
    std::uint64_t n;
    std::string written;
  } cases[] = {
      {0, "0"},         {999, "999"},
      {1000, "1\xA0" "000"},    {62000, "62\xA0" "000"},
      {1234567, "1\xA0" "234\xA0" "567"},
  };
  for (const auto& c : cases) EXPECT_EQ(grouped_number(c.n), c.written) << c.n;
}

// The data of the page: each sentence's step up from the one before and its
// text, and, where the page stops early, what each list left unfinished
// lacks.
TEST(memory_page, data_in_walk_order_and_what_a_cut_leaves_out) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text("a\n  b\n    c\n  d\ne\n", &root, error));
  // From c to d the step is 2 + 1 - 1 = 2, and from d to e 1 + 1 - 0 = 2. With a limit of 0 the
  // whole tree is in the rest: two openings, five sentences in all.
  const struct {
    std::uint64_t most;
    std::string data;
    std::uint64_t held;
  } cases[] = {
      {100, "{\"s\":[0,\"a\",0,\"b\",0,\"c\",2,\"d\",2,\"e\"],\"rest\":[]}", 5},
      {5, "{\"s\":[0,\"a\",0,\"b\",0,\"c\",2,\"d\",2,\"e\"],\"rest\":[]}", 5},
      // After c: e of the top-level list, d of a's replies.
      {3, "{\"s\":[0,\"a\",0,\"b\",0,\"c\"],\"rest\":[[0,1,1],[1,1,1]]}", 3},
      // After b: e, d, and b's own reply c.
      {2, "{\"s\":[0,\"a\",0,\"b\"],\"rest\":[[0,1,1],[1,1,1],[2,1,1]]}", 2},
      {1, "{\"s\":[0,\"a\"],\"rest\":[[0,1,1],[1,2,3]]}", 1},
      {0, "{\"s\":[],\"rest\":[[0,2,5]]}", 0},
  };
  for (const auto& c : cases) {
    text_output out;
    out.kept = true;
    const page_written written = write_memory_page(root, "minne", c.most, out);
    EXPECT_EQ(written.held, c.held) << c.most;
    EXPECT_EQ(written.figures.sentences, 5u);
    EXPECT_EQ(written.figures.openings, 2u);
    // The deepest dialogue is a, b, c.
    EXPECT_EQ(written.figures.deepest, 3u);
    const std::string& page = out.text;
    const std::size_t start = page.find("{\"s\":");
    ASSERT_NE(start, std::string::npos);
    // Stopping at the first closing script tag takes the data whole, since no text in it can hold
    // a bare less-than sign.
    EXPECT_EQ(page.substr(start, page.find("</script>", start) - start), c.data) << c.most;
    // Limits of 5 and 100 both take in the whole tree, so neither page has the notice.
    EXPECT_EQ(page.find("id=\"avkortad\"") != std::string::npos, c.held < 5) << c.most;
  }
}

TEST(memory_page, an_empty_memory) {
  text_output out;
  out.kept = true;
  // The limit of 10 comes down to the 0 sentences there are, and the walk leaves no list
  // unfinished, so both arrays are empty.
  const page_written written = write_memory_page(no_node, "tom.bin", 10, out);
  EXPECT_EQ(written.held, 0u);
  EXPECT_EQ(written.figures.sentences, 0u);
  EXPECT_NE(out.text.find("{\"s\":[],\"rest\":[]}"), std::string::npos);
  EXPECT_NE(out.text.find("0 meningar"), std::string::npos);
}

}  // namespace
}  // namespace samtal
