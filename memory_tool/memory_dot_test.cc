/*
 * Checks the DOT text that escape_dot and write_dot make, the latter on a tree of five sentences
 * drawn under different limits. The graphs are not compared whole: the tests pick the edges and
 * the closing note out of the text and check the counts returned beside it.
 */
#include "memory_tool/memory_dot.h"

#include <gtest/gtest.h>

#include "memory_tool/tree_text.h"

namespace samtal {
namespace {

TEST(memory_dot, labels_show_the_text_escaped) {
  const struct {
    std::string text;
    std::string label;
  } cases[] = {
      {"hej", "hej"},
      {"\"ja\"", "\\\"ja\\\""},
      {"a\\b", "a\\\\\\\\b"},  // the text's \\, each backslash doubled again
      {"a\tb", "a\\\\tb"},
      {"A & B", "A &amp; B"},
      {"\xE5", "\xE5"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_dot(c.text, out);
    EXPECT_EQ(out, c.label) << c.text;
  }
}

TEST(memory_dot, limits_leave_out_sentences_and_say_so) {
  link root = no_node;
  text_error error;
  // Here a is answered by b and d, b by c, and e is the second top-level sentence. Numbers follow
  // the drawing order, so d is s4 when all are drawn but s3 when c is left out.
  ASSERT_TRUE(read_tree_text("a\n  b\n    c\n  d\ne\n", &root, error));
  const struct {
    dot_options options;
    std::string edges;
    std::uint64_t shown;
  } cases[] = {
      {{}, "start -> s1|s1 -> s2|s2 -> s3|s1 -> s4|start -> s5|", 5},
      {{0, no_limit}, "start -> s1|s1 -> m1|start -> s2|Visar 2 av 5|", 2},
      {{1, no_limit}, "start -> s1|s1 -> s2|s2 -> m1|s1 -> s3|start -> s4|Visar 4 av 5|", 4},
      {{no_limit, 3}, "start -> s1|s1 -> s2|s2 -> s3|Visar 3 av 5|", 3},
  };
  for (const auto& c : cases) {
    text_output out;
    out.kept = true;
    const dot_drawn drawn = write_dot(root, "minne", c.options, out);
    EXPECT_EQ(drawn.shown, c.shown);
    EXPECT_EQ(drawn.total, 5u);
    const std::string& graph = out.text;
    std::string edges;
    for (std::size_t at = graph.find(" -> "); at != std::string::npos;
         at = graph.find(" -> ", at + 1)) {
      // The source name starts after the last space before the arrow; the target ends at the
      // semicolon, or at the space before a marker's dashed style.
      const std::size_t start = graph.rfind(' ', at - 1) + 1;
      const std::size_t end = graph.find_first_of(" ;", at + 4);
      edges += graph.substr(start, end - start) + '|';
    }
    const std::size_t note = graph.find("label=\"Visar");
    if (note != std::string::npos) {
      // The seven characters up to and including the quote are passed over, and the cut before the
      // noun leaves, say, Visar 3 av 5.
      edges += graph.substr(note + 7, graph.find(" meningar", note) - note - 7) + '|';
    }
    EXPECT_EQ(edges, c.edges);
  }
}

// Without counting the memory, the graph says only that it shows the first
// sentences, and only when there are more.
TEST(memory_dot, the_first_sentences_drawn_without_counting_the_rest) {
  link root = no_node;
  text_error error;
  ASSERT_TRUE(read_tree_text("a\n  b\n    c\n  d\ne\n", &root, error));
  const struct {
    std::uint64_t most;
    bool more;
  } cases[] = {{3, true}, {4, true}, {5, false}, {6, false}};
  // A limit of 5 equals the size of the tree and must give no note; 4 is the highest limit that
  // gives one.
  for (const auto& c : cases) {
    dot_options options;
    options.most_sentences = c.most;
    options.count_all = false;
    text_output out;
    out.kept = true;
    const dot_drawn drawn = write_dot(root, "minne", options, out);
    EXPECT_EQ(drawn.shown, std::min<std::uint64_t>(c.most, 5));
    EXPECT_EQ(drawn.more, c.more) << c.most;
    // The match runs on through the closing brace, so the note must be the last statement of the
    // graph.
    EXPECT_EQ(out.text.find("label=\"Visar de " + std::to_string(c.most) +
                            " f\xF6rsta meningarna\";\n}\n") != std::string::npos,
              c.more)
        << c.most;
    EXPECT_EQ(out.text.find("Visar") != std::string::npos, c.more) << c.most;
  }
}

}  // namespace
}  // namespace samtal
