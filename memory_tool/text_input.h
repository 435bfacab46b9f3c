// The texts bygg and lär read: a file, or standard input for "-", read
// whole and taken into ISO 8859-1, the memory's own bytes.
#ifndef SAMTAL_MEMORY_TOOL_TEXT_INPUT_H
#define SAMTAL_MEMORY_TOOL_TEXT_INPUT_H

#include <string>

namespace samtal {

// Reads the text named `text_name` into `text` in ISO 8859-1: converted
// from UTF-8, or as it is when `latin1`. The exit status of a failure,
// told, or -1.
int read_latin1_text(const std::string& text_name, bool latin1, std::string& text);

}  // namespace samtal

#endif
