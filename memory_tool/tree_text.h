// The memory as editable text, both ways.
//
// One sentence a line, in the order the walk of the sentence tree gives: the
// top-level list in its order, and below each sentence its replies, each
// indented two blanks deeper than the sentence it answers. A sentence's bytes
// are written as they are (bytes 0xA0-0xFF too, as ISO 8859-1), except:
//   \\   a backslash
//   \n \t \r   line feed, tab, carriage return
//   \xhh       any other control byte (0x00-0x1F, 0x7F, 0x80-0x9F), as two
//              hex digits
//   \x20       a blank at the start or at the end of a sentence, so that
//              indentation and trailing blanks cannot be mistaken
//   \x23       a "#" that starts a sentence, so that it is not a comment
// Reading skips an empty line and a line whose first byte is "#" (a
// comment). It accepts a line break of CR LF as well as LF, a last line
// without a line break, escapes with hex digits of either case, and raw
// bytes 0x80-0x9F. It refuses an odd number of indenting blanks, a line more
// than one level deeper than the line above it (or an indented first
// sentence), a line of blanks only (an empty sentence), a raw control byte
// below 0x20 or 0x7F, an unknown escape, and \x00 (a sentence cannot hold a
// NUL).
//
// What the text cannot carry: how a sentence is cut into chunks (reading
// cuts it in four-character chunks, as the program files a typed line),
// bytes after a chunk's first NUL, sentences with no text (left out with
// everything below them), and links the program never follows (a sibling on
// a later chunk, a reply on an earlier one; left out). Writing counts each.
#ifndef SAMTAL_MEMORY_TOOL_TREE_TEXT_H
#define SAMTAL_MEMORY_TOOL_TREE_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory_tool/text_output.h"
#include "store/node.h"
#include "text/latin1.h"

namespace samtal {

inline constexpr std::size_t indent_per_level = 2;

struct text_gap {
  std::uint64_t count = 0;
  std::uint64_t first_line = 0;  // text line of the first one; 0 if none
};

struct text_gaps {
  text_gap rechunked;        // sentences not cut in four-character chunks
  text_gap hidden_bytes;     // chunks holding bytes after their first NUL
  text_gap empty_sentences;  // at the line the next sentence would take
  text_gap later_siblings;   // at the line of the sentence they hang from
  text_gap earlier_replies;  // likewise
  std::uint64_t nodes_left_out = 0;  // under empty sentences and unused links
};

bool any_gap(const text_gaps& gaps);

// Appends `text` escaped as above.
void escape_sentence(std::string_view text, std::string& out);

// The same, its bytes 0xA0-0xFF in UTF-8 when `utf8`.
void append_escaped_sentence(std::string_view text, bool utf8, std::string& out);

// Writes the text of the tree at `first` to `out` and hands it all on;
// `gaps` counts what it could not carry. Stops early once a write to the output has
// failed.
void write_tree_text(node_ref first, text_output& out, text_gaps& gaps);

struct text_error {
  std::uint64_t line = 0;
  std::string message;  // ISO 8859-1, no line break
};

// Why the character `code`, beyond ISO 8859-1, cannot be read into a memory
// (ISO 8859-1, no line break).
std::string beyond_latin1_message(char32_t code);

// A UTF-8 text read in parts, each of whole lines but perhaps the last:
// how it takes characters beyond ISO 8859-1, and how far it has come.
struct utf8_text_reading {
  latin1_forms forms;       // refused unless forms.replace
  std::uint64_t lines = 0;  // line breaks in the parts read so far
  bool begun = false;       // a part has been read
};

// The text is UTF-8 unless asked for in ISO 8859-1; every byte 0x80-0xFF is
// an ISO 8859-1 letter or control, so writing it as UTF-8 loses nothing.
// Sets `latin1` to the ISO 8859-1 of the next part `utf8` of the text (a
// byte-order mark at the text's start is skipped). False, with `error` set
// at its line in the whole text, at the first byte that is not UTF-8 and,
// unless reading.forms.replace, at the first character beyond ISO 8859-1.
// The second form reads a whole text and refuses such a character.
bool latin1_of_utf8_text(std::string_view utf8, std::string& latin1,
                         text_error& error, utf8_text_reading& reading);
bool latin1_of_utf8_text(std::string_view utf8, std::string& latin1,
                         text_error& error);

// The same for one line of the text, `utf8`, its line number `line` (a
// byte-order mark is skipped at the start of line 1).
bool latin1_of_utf8_line(std::string_view utf8, std::uint64_t line, std::string& latin1,
                         text_error& error);

// Builds the tree `text` (ISO 8859-1) describes at the empty link `root`, each sentence
// in four-character chunks. False at the first fault, with `error` set; the
// nodes built by then stay allocated, as all nodes do.
bool read_tree_text(std::string_view text, link* root, text_error& error);

// The same a line at a time.
struct tree_text_reader {
  // The empty link at the end of the list open at each level; the last is
  // the reply list of the sentence just read.
  std::vector<link*> ends;
  std::string sentence;
  std::uint64_t line = 0;  // lines read
};

void start_tree_text(tree_text_reader& reader, link* root);

// Reads the next line, `row` (ISO 8859-1, without its line feed).
bool read_tree_line(tree_text_reader& reader, std::string_view row, text_error& error);

}  // namespace samtal

#endif
