// The memory as one JSON document (RFC 8259, UTF-8), both ways.
//
// The document is the list of the top-level sentences in the memory's
// order. A sentence is an object with its text, "text", and where it has
// replies "svar", the list of its replies, each a sentence of the same kind:
//
//   [{"text":"hej","svar":[
//   {"text":"hej hej"}]},
//   {"text":"god morgon"}]
//
// Each byte of a text is the Unicode character of the same number (the
// memory's bytes are ISO 8859-1), written in UTF-8, except: `"` and `\` are
// written \" and \\; the control bytes (0x00-0x1F, 0x7F, 0x80-0x9F) as JSON
// escapes, \b \f \n \r \t for those five and \u00hh (lower-case hex) for
// the others. Every sentence starts a line, so that sentence n is on line
// n, as in the memory's text; nothing is indented, so the document grows
// with the memory and not with the square of its depth, and it is written
// and read with stacks of its own, so that no depth makes deep calls.
//
// Reading takes any JSON document of that shape: white space between
// tokens, the two keys in either order, "svar" left out or [] where there
// are no replies, any escape JSON has. It refuses, with the line and the
// column (in characters) of the last character read: what is not JSON,
// another shape, a key other than the two or one given twice, a sentence
// without "text", an empty text, a character beyond U+00FF and \u0000 (a
// sentence cannot hold a NUL). Every sentence read is cut in
// four-character chunks, as the program files a typed line.
//
// What JSON cannot carry of a memory is what its text cannot (tree_text.h),
// counted the same way.
#ifndef SAMTAL_MEMORY_TOOL_TREE_JSON_H
#define SAMTAL_MEMORY_TOOL_TREE_JSON_H

#include <cstdint>
#include <string>
#include <string_view>

#include "memory_tool/text_output.h"
#include "memory_tool/tree_text.h"
#include "store/node.h"

namespace samtal {

// Appends `text` (ISO 8859-1) as the inside of a JSON string, escaped as
// above; its bytes 0xA0-0xFF stay ISO 8859-1.
void escape_json(std::string_view text, std::string& out);

// The same, its bytes 0xA0-0xFF in UTF-8 when `utf8`.
void append_json_text(std::string_view text, bool utf8, std::string& out);

// Writes the document of the tree at `first` to `out` and hands it all on,
// in UTF-8 (as ISO 8859-1 where `out` keeps its text); `gaps` counts what
// it could not carry. Stops early once a write to the output has failed.
void write_tree_json(node_ref first, text_output& out, text_gaps& gaps);

// Where a document is read from: the bytes `bytes`, or, when `fd` is not
// -1, the file open at `fd`, read a block at a time.
struct json_source {
  int fd = -1;
  std::string_view bytes;
};

struct json_error {
  bool unreadable = false;  // reading the file failed (errno says why)
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string message;  // ISO 8859-1, no line break
};

// Builds the tree the document describes at the empty link `root`. False
// at the first fault, with `error` set; the nodes built by then stay
// allocated, as all nodes do.
bool read_tree_json(const json_source& source, link* root, json_error& error);

}  // namespace samtal

#endif
