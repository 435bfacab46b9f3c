// Writing the memory's JSON document (tree_json.h).
#include "memory_tool/shown_sentences.h"
#include "memory_tool/tree_json.h"
#include "text/control_escape.h"

namespace samtal {

void escape_json(std::string_view text, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_control_byte(byte) && c != '"' && c != '\\') {
      out += c;
      continue;
    }
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += hex_digits[byte >> 4];
        out += hex_digits[byte & 0xF];
    }
  }
}

void write_tree_json(node_ref first, text_output& out, text_gaps& gaps) {
  // The reply lists open, which is the depth of the list the next sentence
  // goes to, and whether that list has a sentence yet.
  std::uint32_t open = 0;
  bool list_begun = false;
  std::string& text = out.text;
  text += '[';
  shown_sentences shown;
  start_shown(shown, first);
  sentence_ref s;
  while (!out.failed && next_shown(shown, gaps, s)) {
    for (; open > s.depth; --open) {
      text += "]}";
      list_begun = true;
    }
    if (list_begun) text += ',';
    if (shown.line > 1) text += '\n';
    text += "{\"text\":\"";
    escape_json(shown.text, text);
    text += '"';
    if (s.last->reply != no_node) {
      text += ",\"svar\":[";
      ++open;
      list_begun = false;
    } else {
      text += '}';
      list_begun = true;
    }
    hand_on_when_full(out);
  }
  for (; open > 0; --open) text += "]}";
  text += "]\n";
}

}  // namespace samtal
