// Writing the memory's JSON document (tree_json.h).
#include "memory_tool/shown_sentences.h"
#include "memory_tool/tree_json.h"

namespace samtal {

void escape_json(std::string_view text, std::string& out) { append_json_text(text, false, out); }

void append_json_text(std::string_view text, bool utf8, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  // Room for the longest the text can be: each byte an escape of six.
  const std::size_t at = out.size();
  out.resize(at + 6 * text.size());
  char* made = out.data() + at;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      *made++ = c;
      continue;
    }
    if (byte >= 0xA0) {
      if (utf8) {
        *made++ = static_cast<char>(0xC0 | (byte >> 6));
        *made++ = static_cast<char>(0x80 | (byte & 0x3F));
      } else {
        *made++ = c;
      }
      continue;
    }
    *made++ = '\\';
    switch (c) {
      case '"': *made++ = '"'; break;
      case '\\': *made++ = '\\'; break;
      case '\b': *made++ = 'b'; break;
      case '\f': *made++ = 'f'; break;
      case '\n': *made++ = 'n'; break;
      case '\r': *made++ = 'r'; break;
      case '\t': *made++ = 't'; break;
      default:
        *made++ = 'u';
        *made++ = '0';
        *made++ = '0';
        *made++ = hex_digits[byte >> 4];
        *made++ = hex_digits[byte & 0xF];
    }
  }
  out.resize(static_cast<std::size_t>(made - out.data()));
}

namespace {

// What comes before a sentence's object: nothing before the first of the
// document, a line break before the first of a reply list, and a comma and
// a line break between two of a list.
void separate(bool list_begun, std::uint32_t depth, std::string& out) {
  if (list_begun) {
    out += ",\n";
  } else if (depth != 0) {
    out += '\n';
  }
}

// A sentence's object up to its end or, where it has replies, into its
// reply list.
void open_sentence(const std::string& text, bool has_replies, bool utf8, std::string& out) {
  out += "{\"text\":\"";
  append_json_text(text, utf8, out);
  out += '"';
  out += has_replies ? ",\"svar\":[" : "}";
}

}  // namespace

void write_tree_json(node_ref first, text_output& out, text_gaps& gaps) {
  // The lines are made in the output's encoding as they are escaped; kept
  // text stays ISO 8859-1.
  const bool utf8 = out.utf8 && !out.kept;
  const bool handed_on_utf8 = out.utf8;
  out.utf8 = false;
  std::string& made = out.text;
  made += '[';
  // The reply lists open, which is the depth of the list the next sentence
  // goes to at most; and whether that list has had a sentence.
  std::uint32_t open = 0;
  bool begun = false;
  shown_sentences shown;
  start_shown(shown, first);
  for (sentence_ref s; !out.failed && next_shown(shown, gaps, s);) {
    for (; open > s.depth; --open) {
      made += "]}";
      begun = true;
    }
    separate(begun, s.depth, made);
    const bool has_replies = s.last->reply != no_node;
    open_sentence(shown.text, has_replies, utf8, made);
    if (has_replies) ++open;
    begun = !has_replies;
    hand_on_when_full(out);
  }
  for (; open > 0; --open) made += "]}";
  if (!out.failed) made += "]\n";
  finish_output(out);
  out.utf8 = handed_on_utf8;
}

}  // namespace samtal
