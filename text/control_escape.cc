#include "text/control_escape.h"

namespace samtal {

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

}  // namespace samtal
