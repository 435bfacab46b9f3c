/*
 * Finds and escapes control characters, either byte by byte or by the characters of the locale's
 * encoding. The locale functions step through the text with character_at, so that the continuation
 * bytes of a UTF-8 letter are not judged on their own. Escapes are appended to the caller's
 * string, and what it already holds stays.
 */
#include "text/control_escape.h"

#include "text/latin1.h"

namespace samtal {

namespace {

// The character at `text[at]`: its length, and whether it is a control.
struct character {
  std::size_t size;
  bool control;
};

character character_at(std::string_view text, std::size_t at, bool utf8) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (!utf8 || byte < 0x80) return {1, is_control_byte(byte)};
  char32_t code = 0;
  const std::size_t size = decode_utf8(text, at, code);
  // A malformed byte counts as one character, which keeps the callers' loops moving: 9B alone is a
  // control, E5 alone is not.
  if (size == 0) return {1, is_control_byte(byte)};
  // No lower bound is needed, since values below 0x80 have returned above and decode_utf8 refuses
  // overlong forms.
  return {size, code <= 0x9F};
}

}  // namespace

bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
}

void append_escape(unsigned char byte, std::string& out) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  switch (byte) {
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  out += "\\x";
  out += hex_digits[byte >> 4];
  out += hex_digits[byte & 0xF];
}

void escape_controls(std::string_view text, std::string& out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_control_byte(byte)) {
      append_escape(byte, out);
    } else {
      out += c;
    }
  }
}

std::size_t find_locale_control(std::string_view text, bool utf8,
                                std::size_t from) {
  for (std::size_t at = from; at < text.size();) {
    const character c = character_at(text, at, utf8);
    if (c.control) return at;
    at += c.size;
  }
  return std::string_view::npos;
}

void escape_locale_controls(std::string_view text, bool utf8, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const character c = character_at(text, at, utf8);
    // Moves `at` itself, so each byte of a control gets its own escape: C2 9B becomes \xc2\x9b.
    for (const std::size_t end = at + c.size; at < end; ++at) {
      if (c.control) {
        append_escape(static_cast<unsigned char>(text[at]), out);
      } else {
        out += text[at];
      }
    }
  }
}

std::string quoted_name(std::string_view name, bool utf8) {
  std::string text = "\"";
  escape_locale_controls(name, utf8, text);
  return text + '"';
}

}  // namespace samtal
