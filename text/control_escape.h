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

}  // namespace samtal

#endif
