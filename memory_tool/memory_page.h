// The memory as one HTML page that needs nothing else: no server, no request
// anywhere. The page (memory_tool/page/, made into page_parts by the build)
// names the memory and gives its figures; its script draws the openings as a
// list, a sentence's replies when it is opened, the hits of a search, and
// the path of a chosen sentence to copy.
//
// The sentences are embedded once, as JSON in a script element that does not
// run, in the order of the tree's walk:
//   {"s":[up,"text",up,"text",...],"rest":[[depth,more,under],...]}
// where a sentence's depth is that of the sentence before it plus one, less
// its "up" (the first sentence: up 0, depth 0), and each text is the
// sentence's ISO 8859-1 bytes, each byte the character of the same number.
// In a text, every control byte, '"', '\', '<', '>' and '&' is written as a
// JSON escape, so that nothing in it can end the element or be taken for
// markup. A page that holds only the first sentences of the memory says so
// and, in "rest", for each list it leaves unfinished (the walk's pending
// lists, at the depth of their sentences), how many sentences of that list
// it lacks and how many those hold with everything under them, so that the
// chances and counts it shows are the memory's.
//
// The page is UTF-8; it is made in ISO 8859-1 and converted as it is handed
// on, a block at a time, so a large memory's page is never held whole.
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_PAGE_H
#define SAMTAL_MEMORY_TOOL_MEMORY_PAGE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "memory_tool/text_output.h"
#include "store/node.h"

namespace samtal {

// A memory of more sentences than this is put on the page with its first
// ones only, unless a limit is asked for. Up to it a browser draws the page
// within a second and answers an opening or a search well within a tenth of
// one (docs/performance.md); at twice as many a search takes about that.
inline constexpr std::uint64_t sentences_on_page_unasked = 200000;

struct memory_figures {
  std::uint64_t sentences = 0;
  std::uint64_t openings = 0;  // sentences of the top-level list
  std::uint64_t deepest = 0;   // turns of the deepest dialogue
};

memory_figures figures_of(node_ref first);

struct page_written {
  memory_figures figures;   // of the whole memory
  std::uint64_t held = 0;   // sentences the page holds
};

// Writes the page of the tree at `first` to `page`, `name` (ISO 8859-1)
// naming the memory, with at most `most_sentences` sentences on it.
page_written write_memory_page(node_ref first, std::string_view name,
                               std::uint64_t most_sentences, text_output& page);

// Appends `text` (ISO 8859-1) as a JSON string, escaped as above.
void append_page_string(std::string_view text, std::string& out);

// Appends `text` (ISO 8859-1) as HTML text: its control bytes escaped as
// the memory's text escapes them, then &, <, >, " and ' as references.
void append_html_text(std::string_view text, std::string& out);

// `n` with a no-break space between groups of three digits: "62 000".
std::string grouped_number(std::uint64_t n);

}  // namespace samtal

#endif
