#include "memory_tool/shell_quote.h"

#include <algorithm>

#include "text/control_escape.h"
#include "text/latin1.h"

namespace samtal {

namespace {

void append_byte(char c, bool utf8, std::string& out) {
  if (utf8) {
    append_utf8_of_latin1(std::string_view(&c, 1), out);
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

std::string path_line(const std::vector<std::string>& path, bool utf8) {
  std::string line;
  for (const std::string& sentence : path) {
    if (!line.empty()) line += ' ';
    append_shell_word(sentence, utf8, line);
  }
  return line;
}

}  // namespace samtal
