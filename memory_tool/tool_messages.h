// What every command of samtal-minne says, and how: its exit statuses, its
// messages on standard error ("samtal-minne: ..."), and the failures that
// several commands share, each told with the file and the reason. The
// tool's texts are ISO 8859-1 in the source and written in the locale's
// encoding; file names are written as given, already in it.
#ifndef SAMTAL_MEMORY_TOOL_TOOL_MESSAGES_H
#define SAMTAL_MEMORY_TOOL_TOOL_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>

#include "memory_file/memory_file.h"

namespace samtal {

// Exit statuses: 1 is a command's own verdict (kontrollera: the file does
// not read back unchanged); 2 is every failure.
inline constexpr int status_ok = 0;
inline constexpr int status_changed = 1;
// svar, sök and glöm: the place or the sentence asked for is not there.
inline constexpr int status_not_found = 1;
inline constexpr int status_failed = 2;

inline constexpr const char tool_name[] = "samtal-minne";

// The ISO 8859-1 text `latin1` in the locale's encoding.
std::string in_locale(std::string_view latin1);

// Writes "samtal-minne: " and `message` (in the locale's encoding) and a
// line break to standard error.
void say(const std::string& message);

// Says `message` and how to get help; status_failed.
int usage_error(const std::string& message);

// Right after the failure to read the file `name`, with errno telling why;
// status_failed.
int cannot_read(const std::string& name);

// As cannot_read, for a memory file: where the file is missing but the
// name with ".bin" is there, that is most likely the memory meant, since
// the program takes memory names without it.
int cannot_read_memory(const std::string& name);

int cannot_write_output();

// Writes `bytes` to standard output; status_ok, or the failure told.
int write_output(std::string_view bytes);

// The text `text_name` refused at its line `line` for `reason` (ISO
// 8859-1); nothing was written. status_failed.
int refused(const std::string& text_name, std::uint64_t line, const std::string& reason);

// The JSON document `text_name` refused at its line `line`, column
// `column`, for `reason` (ISO 8859-1); nothing was written. status_failed.
int refused_at(const std::string& text_name, std::uint64_t line, std::uint64_t column,
               const std::string& reason);

// True when the tree was written to `name`; false, told, when not.
bool written_whole(const std::string& name, const memory_file_written& written);

}  // namespace samtal

#endif
