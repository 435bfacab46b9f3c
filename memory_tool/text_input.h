// The text lär reads: a file, or standard input for "-", taken into ISO
// 8859-1, the memory's own bytes, a part at a time as it comes, so that a
// long text (or one still being written to a pipe) is learnt as it is read.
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

}  // namespace samtal

#endif
