// What visa and dot write, handed on to the output as it is made, a block at
// a time: the text of a memory grows with the square of its depth (each line
// is indented by its level), so it is never held whole. The text is made in
// ISO 8859-1 and handed on as it is or converted to UTF-8; a writer that
// makes its text in the output's encoding itself, as it escapes it, turns
// the conversion off while it writes.
#ifndef SAMTAL_MEMORY_TOOL_TEXT_OUTPUT_H
#define SAMTAL_MEMORY_TOOL_TEXT_OUTPUT_H

#include <string>

namespace samtal {

struct text_output {
  int fd = -1;         // where the text goes; -1: nowhere, it is dropped
  bool kept = false;   // instead, the whole text stays in `text`
  bool utf8 = false;   // handed on as UTF-8 rather than ISO 8859-1
  std::string text;   // made and not yet handed on
  std::string converted;  // the UTF-8 of a block being handed on
  bool failed = false;    // a write failed; nothing more is handed on
};

// Hands on what has been made once it fills a block.
void hand_on_when_full(text_output& out);

// Hands on the rest; false when any write failed.
bool finish_output(text_output& out);

}  // namespace samtal

#endif
