// The sentence tree as a Graphviz DOT graph: one graph node per sentence,
// labelled with its text escaped as in the tree text; an edge from a start
// node to each top-level sentence and from each sentence to each of its
// replies, in list order (ordering=out keeps that order on the page). The
// graph is UTF-8 and says charset="UTF-8"; asked for ISO 8859-1, it holds
// the memory's bytes as they are and says charset="latin1".
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_DOT_H
#define SAMTAL_MEMORY_TOOL_MEMORY_DOT_H

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "memory_tool/text_output.h"
#include "store/node.h"

namespace samtal {

inline constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();

struct dot_options {
  std::uint64_t deepest_reply = no_limit;  // 0: the top-level list only
  std::uint64_t most_sentences = no_limit;
  bool latin1 = false;  // the graph in ISO 8859-1 rather than UTF-8
  // Whether the sentences of the whole memory are counted, so that the
  // graph can say how many of them it shows; that walks the whole tree,
  // however few sentences are drawn.
  bool count_all = true;
};

// A memory of more sentences than this is drawn with its first ones only,
// unless a limit is asked for.
inline constexpr std::uint64_t sentences_drawn_unasked = 300;

struct dot_drawn {
  std::uint64_t shown = 0;  // sentences drawn
  std::uint64_t total = 0;  // sentences in the memory, where counted
  bool more = false;        // some are not drawn
};

// Writes the graph of the tree at `first` to `graph`, `title` (ISO 8859-1)
// labelling the start node, in the encoding the options ask for. What the
// limits leave out is said in the graph: a node "+N" under a sentence whose
// replies lie deeper than allowed, and a line at the foot of the graph with
// the number of sentences shown, of all where they are counted.
dot_drawn write_dot(node_ref first, std::string_view title,
                    const dot_options& options, text_output& graph);

// Appends `text` as the inside of a DOT string: escaped as in the tree text,
// then with backslash, double quote and ampersand made literal.
void escape_dot(std::string_view text, std::string& out);

}  // namespace samtal

#endif
