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

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"

namespace samtal {

// Exit statuses: 1 is a command's own verdict (kontrollera: the file does
// not read back whole); 2 is every failure.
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

// Where the memory file `name` is missing, the memory file of its folder
// (a file ending in ".bin") that it most likely names: the name with ".bin"
// when that is there (the program takes memory names without it), else the
// closest name (closest_name.h), with the folder as given. Empty when none
// is close.
std::string memory_file_meant(const std::string& name);

// As cannot_read, for a memory file: a missing file is followed by the one
// most likely meant ("(menade du minne.bin?)").
int cannot_read_memory(const std::string& name);

int cannot_write_output();

// Writes `bytes` to standard output; status_ok, or the failure told.
int write_output(std::string_view bytes);

// The text `text_name` refused at its line `line` for `reason` (ISO
// 8859-1); nothing was written. status_failed.
int refused(const std::string& text_name, std::uint64_t line, const std::string& reason);

// Warns that the file `name`, loaded as `file`, is not a memory file
// (load_verdict.h).
void warn_not_a_memory_file(const std::string& name, const loaded_file& file);

// A memory file a command writes or updates must be a regular file, or not
// be there yet: a device or a pipe has no end to replace and may wait for
// ever when read, and a folder is no file. -1 when `name` may be written;
// otherwise status_failed, told ("inte en vanlig fil"), before anything is
// read.
int refuse_unless_regular(const std::string& name);

// The JSON document `text_name` refused at its line `line`, column
// `column`, for `reason` (ISO 8859-1); nothing was written. status_failed.
int refused_at(const std::string& text_name, std::uint64_t line, std::uint64_t column,
               const std::string& reason);

// True when the tree was written to `name`; false, told, when not.
bool written_whole(const std::string& name, const memory_file_written& written);

}  // namespace samtal

#endif
