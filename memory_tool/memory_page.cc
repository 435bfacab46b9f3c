/*
 * Writes the memory as one HTML page in two walks of the tree: a full one for the figures, which
 * stand ahead of the data, and one that embeds sentences up to the limit. Where the limit stops
 * the second walk, each list left on its stack is walked for its counts. All this goes between the
 * fixed page_parts, in their order.
 */
#include "memory_tool/memory_page.h"

#include <algorithm>

#include "memory_tool/page_parts.h"
#include "store/sentence_walk.h"
#include "text/control_escape.h"

namespace samtal {

namespace {

constexpr char no_break_space = '\xA0';
constexpr char hex_digits[] = "0123456789abcdef";

// "1 mening", "62 000 meningar".
std::string counted_grouped(std::uint64_t n, const char* one, const char* many) {
  // Only 1 takes the singular; an empty memory gives 0 meningar.
  return grouped_number(n) + ' ' + (n == 1 ? one : many);
}

void append_figures(const memory_figures& figures, std::string& out) {
  out += "<span id=\"meningar\">" +
         counted_grouped(figures.sentences, "mening", "meningar") +
         "</span> \xB7 <span id=\"oppningar\">" +
         counted_grouped(figures.openings, "\xF6ppning", "\xF6ppningar") +
         "</span> \xB7 <span id=\"djupast\">" +
         counted_grouped(figures.deepest, "replik", "repliker") +
         " i den djupaste dialogen</span>";
}

// Sentences, and sentences of its first list, from a list's rest on.
struct list_rest {
  std::uint64_t in_list = 0;
  std::uint64_t all = 0;
};

list_rest rest_of_list(node_ref first) {
  list_rest rest;
  sentence_walk walk;
  // Starting at depth 0, whatever the list's place in the tree, makes depth 0 mean a sentence of
  // this very list. For replies b and d, with c under b, in_list is 2 and all is 3.
  walk.stack.push_back({first, 0});
  for (sentence_ref s; next_sentence(walk, s);) {
    ++rest.all;
    if (s.depth == 0) ++rest.in_list;
  }
  return rest;
}

}  // namespace

std::string grouped_number(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes where the digits left are a multiple of three: in 62000 before the third digit,
    // with 3 left. The test of i keeps 999 from starting with one.
    if (i != 0 && (digits.size() - i) % 3 == 0) out += no_break_space;
    out += digits[i];
  }
  return out;
}

memory_figures figures_of(node_ref first) {
  memory_figures figures;
  sentence_walk walk;
  start_sentences(walk, first);
  for (sentence_ref s; next_sentence(walk, s);) {
    ++figures.sentences;
    if (s.depth == 0) ++figures.openings;
    // Depth counts from 0, turns from 1: a top-level sentence without replies is a dialogue of one
    // turn.
    figures.deepest = std::max<std::uint64_t>(figures.deepest, s.depth + std::uint64_t{1});
  }
  return figures;
}

void append_page_string(std::string_view text, std::string& out) {
  out += '"';
  for (const char c : text) {
    // A plain char may be negative from 0x80 up, and its shift would then index outside
    // hex_digits.
    const auto byte = static_cast<unsigned char>(c);
    if (is_control_byte(byte) || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
      out += "\\u00";
      out += hex_digits[byte >> 4];
      out += hex_digits[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

void append_html_text(std::string_view text, std::string& out) {
  std::string shown;
  escape_controls(text, shown);
  for (const char c : shown) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
}

page_written write_memory_page(node_ref first, std::string_view name,
                               std::uint64_t most_sentences, text_output& page) {
  page.utf8 = true;
  std::string& out = page.text;  // ISO 8859-1
  page_written written;
  written.figures = figures_of(first);

  out += page_parts[0];
  append_html_text(name, out);
  out += page_parts[1];
  append_html_text(name, out);
  out += page_parts[2];
  append_figures(written.figures, out);
  out += page_parts[3];
  const std::uint64_t held = std::min(most_sentences, written.figures.sentences);
  if (held < written.figures.sentences) {
    out += "<p class=\"notis\" id=\"avkortad\">Sidan rymmer de f\xF6rsta " +
           grouped_number(held) + " av " + grouped_number(written.figures.sentences) +
           " meningarna, i den ordning <kbd>samtal-minne visa</kbd> skriver dem; "
           "<kbd>samtal-minne webb --max N</kbd> tar med fler.</p>\n";
  }
  out += page_parts[4];

  out += "{\"s\":[";
  // Makes the first sentence's step -1 + 1 - 0 = 0.
  std::int64_t depth_before = -1;
  std::string text;
  sentence_walk walk;
  start_sentences(walk, first);
  sentence_ref s;
  // The limit is tested first, since next_sentence would otherwise take a sentence that neither
  // the page nor its rest counts.
  while (!page.failed && written.held < held && next_sentence(walk, s)) {
    if (written.held++ != 0) out += ',';
    // A reply gives 0, the next sentence of the same list 1. From depth 2 back to depth 1 it is 2
    // + 1 - 1 = 2.
    out += std::to_string(depth_before + 1 - std::int64_t{s.depth});
    out += ',';
    depth_before = s.depth;
    gather_sentence_text(s.first, text);
    append_page_string(text, out);
    hand_on_when_full(page);
  }
  out += "],\"rest\":[";
  // The lists the walk has yet to finish, from the top-level list down.
  for (std::size_t i = 0; i < walk.stack.size() && !page.failed; ++i) {
    const auto& pending = walk.stack[i];
    // Counts with a walk of its own, so the stack read here stays as it is. With a, its replies b
    // and d, c under b, and e after a, a cut after a gives [0,1,1] and [1,2,3]: four sentences,
    // the fifth on the page.
    const list_rest rest = rest_of_list(pending.first);
    if (i != 0) out += ',';
    out += '[' + std::to_string(pending.depth) + ',' + std::to_string(rest.in_list) + ',' +
           std::to_string(rest.all) + ']';
  }
  out += "]}";
  out += page_parts[5];
  return written;
}

}  // namespace samtal
