/*
 * Quotes ISO 8859-1 sentences as shell words, in UTF-8 on request, and joins them with spaces into
 * a path. A sentence without control bytes goes in plain single quotes; one control byte anywhere
 * puts the whole word in the $'...' form, so the sentence is scanned before anything is written.
 */
#include "memory_tool/shell_quote.h"

#include <algorithm>

#include "text/control_escape.h"

namespace samtal {

namespace {

// Two bytes are enough for ISO 8859-1: 0xE5 becomes 0xC3 0xA5.
void append_byte(char c, bool utf8, std::string& out) {
  const auto byte = static_cast<unsigned char>(c);
  if (utf8 && byte >= 0x80) {
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  } else {
    out += c;
  }
}

}  // namespace

void append_shell_word(std::string_view sentence, bool utf8, std::string& out) {
  const bool has_control = std::any_of(sentence.begin(), sentence.end(), [](char c) {
    return is_control_byte(static_cast<unsigned char>(c));
  });
  if (!has_control) {
    out += '\'';
    for (const char c : sentence) {
      if (c == '\'') {
        // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
        out += "'\\''";
      } else {
        append_byte(c, utf8, out);
      }
    }
    out += '\'';
    return;
  }
  out += "$'";
  for (const char c : sentence) {
    const auto byte = static_cast<unsigned char>(c);
    // Here a backslash starts an escape, so it is doubled, unlike in plain quotes.
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (is_control_byte(byte)) {
      append_escape(byte, out);
    } else {
      append_byte(c, utf8, out);
    }
  }
  out += '\'';
}

// `count` may be less than the size of `sentences`, never more.
void append_path_line(const std::vector<std::string>& sentences, std::size_t count, bool utf8,
                      std::string& out) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    append_shell_word(sentences[i], utf8, out);
  }
}

std::string path_line(const std::vector<std::string>& path, bool utf8) {
  std::string line;
  append_path_line(path, path.size(), utf8, line);
  return line;
}

}  // namespace samtal
