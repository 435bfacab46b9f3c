// The texts bygg and lär read: a file, or standard input for "-", taken into
// ISO 8859-1, the memory's own bytes. lär takes its text a part at a time as
// it comes, so that a long text (or one still being written to a pipe) is
// learnt as it is read; bygg takes its text whole.
#ifndef SAMTAL_MEMORY_TOOL_TEXT_INPUT_H
#define SAMTAL_MEMORY_TOOL_TEXT_INPUT_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "memory_tool/tree_text.h"

namespace samtal {

struct text_reading {
  bool latin1 = false;     // the bytes are taken as they are
  utf8_text_reading utf8;  // otherwise converted from UTF-8, so
  std::uint64_t lines = 0;  // line breaks read so far
};

// Reads the text named `text_name` a part at a time and hands each part on
// in ISO 8859-1, as soon as it is read: every line break the reads have
// brought so far, the lines before it with it; at the end of the text, what
// follows the last line break, if anything. The exit status of a failure,
// told, or -1 once the whole text has been handed on. A text refused at a
// line has had only the parts before that line handed on.
int read_latin1_parts(const std::string& text_name, text_reading& reading,
                      const std::function<void(std::string_view part)>& take);

// Reads the whole text named `text_name` into `text` in ISO 8859-1:
// converted from UTF-8, a character beyond ISO 8859-1 refused, or as it is
// when `latin1`. The exit status of a failure, told, or -1.
int read_latin1_text(const std::string& text_name, bool latin1, std::string& text);

}  // namespace samtal

#endif
