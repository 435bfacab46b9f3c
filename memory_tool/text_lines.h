// A text read a line at a time from a file, or from standard input for
// "-", a block at a time, so that reading it takes the memory of a block
// and of its longest line, however long the text.
#ifndef SAMTAL_MEMORY_TOOL_TEXT_LINES_H
#define SAMTAL_MEMORY_TOOL_TEXT_LINES_H

#include <cstddef>
#include <string>
#include <string_view>

namespace samtal {

struct text_lines {
  int fd = -1;
  bool standard_input = false;
  std::string held;     // bytes read and not yet given as lines
  std::size_t at = 0;   // the first of them not given
  bool ended = false;   // the input has ended
  bool unreadable = false;  // reading it failed (errno says why)
};

// Opens the text named `name`; false, with errno set, when it cannot be.
bool open_text_lines(const std::string& name, text_lines& lines);
void close_text_lines(text_lines& lines);

// The next line, without its line feed, valid until the next call; the
// last line may have no line feed. False at the end of the text, or when
// reading it failed.
bool next_text_line(text_lines& lines, std::string_view& line);

}  // namespace samtal

#endif
