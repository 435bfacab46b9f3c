#include "memory_tool/memory_dot.h"

#include <vector>

#include "memory_tool/tree_text.h"
#include "store/sentence_walk.h"
#include "text/latin1.h"

namespace samtal {

void escape_dot(std::string_view text, std::string& out) {
  std::string shown;
  escape_sentence(text, shown);
  for (const char c : shown) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '&': out += "&amp;"; break;
      default: out += c; break;
    }
  }
}

void write_dot(node_ref first, std::string_view title,
               const dot_options& options, std::string& graph) {
  std::string out;  // ISO 8859-1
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

  const std::uint64_t total = count_tree_sentences(first);
  std::uint64_t shown = 0;
  std::uint64_t markers = 0;
  std::vector<std::string> ids{"start"};  // the latest node at each level
  sentence_walk walk;
  start_sentences(walk, first);
  sentence_ref s;
  while (shown < options.most_sentences && next_sentence(walk, s)) {
    std::string id = "s";
    id += std::to_string(++shown);
    out += "  " + id + " [label=\"";
    escape_dot(sentence_text(s.first), out);
    out += "\"];\n";
    out += "  " + ids[s.depth] + " -> " + id + ";\n";
    ids.resize(s.depth + 1);
    ids.push_back(id);
    if (s.depth >= options.deepest_reply && s.last->reply) {
      const std::uint64_t below = count_tree_sentences(s.last->reply);
      skip_replies(walk, s);
      std::string marker = "m";
      marker += std::to_string(++markers);
      out += "  " + marker + " [label=\"+" + std::to_string(below) +
             "\", shape=plaintext];\n";
      out += "  " + id + " -> " + marker + " [style=dashed];\n";
    }
  }
  if (shown < total) {
    out += "  label=\"Visar " + std::to_string(shown) + " av " +
           std::to_string(total) + " meningar\";\n";
  }
  out += "}\n";
  if (options.latin1) {
    graph += out;
  } else {
    append_utf8_of_latin1(out, graph);
  }
}

}  // namespace samtal
