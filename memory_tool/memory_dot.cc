/*
 * Turns a sentence tree into DOT text in one walk, numbering sentences in the order they are
 * drawn. Each pass of the loop writes a sentence's node and the edge from the one it answers, then
 * lets the output hand on what has gathered. The limits act inside the walk, and the note at the
 * foot is settled after it. Text after the last hand-on stays in graph.text for the caller.
 */
#include "memory_tool/memory_dot.h"

#include <vector>

#include "memory_tool/counted.h"
#include "memory_tool/tree_text.h"
#include "store/sentence_walk.h"

namespace samtal {

namespace {

// Appends the name of a graph node: `kind` and a number.
void append_id(char kind, std::uint64_t number, std::string& out) {
  out += kind;
  out += std::to_string(number);
}

}  // namespace

void escape_dot(std::string_view text, std::string& out) {
  std::string shown;
  escape_sentence(text, shown);
  for (const char c : shown) {
    switch (c) {
      // The backslashes that escape_sentence put in are doubled here, so that the label shows
      // them: a tab is first \t, then \\t.
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '&': out += "&amp;"; break;
      default: out += c; break;
    }
  }
}

dot_drawn write_dot(node_ref first, std::string_view title,
                    const dot_options& options, text_output& graph) {
  graph.utf8 = !options.latin1;
  std::string& out = graph.text;  // ISO 8859-1
  out += "digraph minne {\n"
         "  charset=\"";
  out += options.latin1 ? "latin1" : "UTF-8";
  out += "\";\n"
         "  rankdir=LR;\n"
         "  ordering=out;\n"
         "  node [shape=box, fontname=\"Helvetica\"];\n"
         "  start [label=\"";
  escape_dot(title, out);
  out += "\", shape=plaintext];\n";

  dot_drawn drawn;
  if (options.count_all) drawn.total = count_tree_sentences(first);
  std::uint64_t markers = 0;
  // The number of the latest sentence drawn at each level; 0 is the start.
  std::vector<std::uint64_t> latest{0};
  std::string text;
  sentence_walk walk;
  start_sentences(walk, first);
  sentence_ref s;
  // The limit is tested before next_sentence, so that reaching it takes no sentence from the walk;
  // the look for one more after the loop depends on this.
  while (!graph.failed && drawn.shown < options.most_sentences &&
         next_sentence(walk, s)) {
    const std::uint64_t id = ++drawn.shown;
    const std::uint64_t above = latest[s.depth];
    gather_sentence_text(s.first, text);
    out += "  ";
    append_id('s', id, out);
    out += " [label=\"";
    escape_dot(text, out);
    out += "\"];\n  ";
    if (above == 0) {
      out += "start";
    } else {
      append_id('s', above, out);
    }
    out += " -> ";
    append_id('s', id, out);
    out += ";\n";
    // Drops the levels below this sentence before its own number is added. After a, b, c at depths
    // 0, 1, 2 the vector is 0, 1, 2, 3; d at depth 1 finds s1 above it and leaves 0, 1, 4.
    latest.resize(s.depth + 1);
    latest.push_back(id);
    if (s.depth >= options.deepest_reply && s.last->reply != no_node) {
      const std::uint64_t below = count_tree_sentences(s.last->reply);
      // Without this the walk would go on into the replies that the marker stands for.
      skip_replies(walk, s);
      ++markers;
      out += "  ";
      append_id('m', markers, out);
      out += " [label=\"+";
      out += std::to_string(below);
      out += "\", shape=plaintext];\n  ";
      append_id('s', id, out);
      out += " -> ";
      append_id('m', markers, out);
      out += " [style=dashed];\n";
    }
    hand_on_when_full(graph);
  }
  if (options.count_all) {
    drawn.more = drawn.shown < drawn.total;
  } else {
    // One more step of the walk tells whether a sentence is left: of five, a limit of 4 finds one,
    // a limit of 5 none. Replies skipped for their depth do not count here.
    drawn.more = !graph.failed && drawn.shown == options.most_sentences &&
                 next_sentence(walk, s);
  }
  if (drawn.more && options.count_all) {
    out += "  label=\"Visar " + std::to_string(drawn.shown) + " av " +
           counted(drawn.total, "mening", "meningar") + "\";\n";
  } else if (drawn.more) {
    out += "  label=\"Visar de " +
           counted(drawn.shown, "f\xF6rsta meningen", "f\xF6rsta meningarna") + "\";\n";
  }
  out += "}\n";
  return drawn;
}

}  // namespace samtal
