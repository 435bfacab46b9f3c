// Control bytes written so that they cannot act on whatever shows them: a
// terminal takes bytes 0x00-0x1F and 0x7F for commands, and so does it take
// 0x80-0x9F (the C1 controls of ISO 8859-1) under many settings. Each is
// written as an escape of printable ASCII:
//   \n \t \r   line feed, tab, carriage return
//   \xhh       any other of them, as two lower-case hex digits
// The memory's text (samtal-minne) and the program's display at a terminal
// write them the same way.
#ifndef SAMTAL_TEXT_CONTROL_ESCAPE_H
#define SAMTAL_TEXT_CONTROL_ESCAPE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace samtal {

// 0x00-0x1F, 0x7F and 0x80-0x9F.
bool is_control_byte(unsigned char byte);

// Appends the escape of `byte`: \n, \t or \r for those three, else \xhh
// (any byte may be written as \xhh).
void append_escape(unsigned char byte, std::string& out);

// Appends `text` with every control byte escaped and every other byte as
// it is.
void escape_controls(std::string_view text, std::string& out);

// Text in the locale's encoding, such as a file's name: UTF-8 when `utf8`,
// else a byte a character. Its control characters are the control bytes
// that stand for themselves (under UTF-8: a character below U+0080, or a
// byte that is not part of a well-formed character) and, under UTF-8, the C1
// controls U+0080-U+009F, two bytes each. The bytes of a letter such as "Ö"
// (C3 96) are no control, though 96 alone is one.
//
// The offset of the first control character of `text` at or after `from`;
// npos when there is none.
std::size_t find_locale_control(std::string_view text, bool utf8,
                                std::size_t from = 0);

// Appends `text` with every byte of its control characters escaped and
// every other byte as it is.
void escape_locale_controls(std::string_view text, bool utf8, std::string& out);

// `name`, in the locale's encoding, in double quotes with its control
// characters escaped: a file's name as a message shows it.
std::string quoted_name(std::string_view name, bool utf8);

}  // namespace samtal

#endif
