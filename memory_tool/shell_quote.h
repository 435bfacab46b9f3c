// A path of sentences as one line of shell words, as `sök` prints it and as
// `svar` and `glöm` take it back through a shell: the sentences in order,
// each one word, one blank between them, nothing before or after.
//
// A sentence is ISO 8859-1 and is written in the locale's encoding (UTF-8,
// or its bytes as they are). One with no control byte (0x00-0x1F, 0x7F,
// 0x80-0x9F) is written in single quotes, each "'" in it as '\'' (close,
// an escaped quote, open again): `hej då` gives 'hej då', `it's` gives
// 'it'\''s'. One with a control byte is written as $'...', in which "\" is
// written \\, "'" is \' and each control byte as the memory's text writes
// it (\n, \t, \r, otherwise \xhh with two lower-case hex digits): a tab
// between a and b gives $'a\tb'. A shell that knows $'...' (bash, and the
// POSIX shells of today) turns the words back into the sentences' bytes.
#ifndef SAMTAL_MEMORY_TOOL_SHELL_QUOTE_H
#define SAMTAL_MEMORY_TOOL_SHELL_QUOTE_H

#include <string>
#include <string_view>
#include <vector>

namespace samtal {

// Appends `sentence` as one shell word, in UTF-8 when `utf8`.
void append_shell_word(std::string_view sentence, bool utf8, std::string& out);

// The sentences of `path` as one line of shell words, without a line break.
std::string path_line(const std::vector<std::string>& path, bool utf8);

// Appends the first `count` sentences of `sentences` as such a line.
void append_path_line(const std::vector<std::string>& sentences, std::size_t count, bool utf8,
                      std::string& out);

}  // namespace samtal

#endif
