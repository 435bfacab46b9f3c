/*
 * Gives lines as views into a buffer that is refilled a block at a time. A caller opens the text,
 * asks for lines until it gets false, looks at unreadable to tell a failure from the end, and then
 * closes.
 */
#include "memory_tool/text_lines.h"

#include <unistd.h>

#include <cerrno>

#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

// Reads the next block onto what is held; false at the end or a failure.
bool read_block(text_lines& lines) {
  // Dropping the lines already given moves the rest to the front, which is why a line is valid
  // only until the next call.
  lines.held.erase(0, lines.at);
  lines.at = 0;
  const std::size_t had = lines.held.size();
  lines.held.resize(had + block_size);
  const ssize_t got = read_some(lines.fd, lines.held.data() + had, block_size);
  lines.held.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
  if (got < 0) {
    const int error = errno;
    lines.unreadable = true;
    lines.ended = true;
    errno = error;
    return false;
  }
  if (got == 0) lines.ended = true;
  return got > 0;
}

}  // namespace

bool open_text_lines(const std::string& name, text_lines& lines) {
  lines = text_lines();
  lines.standard_input = name == "-";
  lines.fd = lines.standard_input ? 0 : open_for_reading(name);
  return lines.fd >= 0;
}

void close_text_lines(text_lines& lines) {
  if (!lines.standard_input && lines.fd >= 0) ::close(lines.fd);
  lines.fd = -1;
}

bool next_text_line(text_lines& lines, std::string_view& line) {
  std::size_t searched = lines.at;
  for (;;) {
    const std::size_t end = lines.held.find('\n', searched);
    if (end != std::string::npos) {
      line = std::string_view(lines.held).substr(lines.at, end - lines.at);
      lines.at = end + 1;
      return true;
    }
    if (lines.ended) {
      // After a failed read the line begun is not given, since its end is unknown.
      if (lines.unreadable || lines.at == lines.held.size()) return false;
      line = std::string_view(lines.held).substr(lines.at);
      lines.at = lines.held.size();
      return true;
    }
    // What is held has no break, and the next read moves it to the front: with 10 bytes held and 4
    // given, the search goes on at 6.
    searched = lines.held.size() - lines.at;
    read_block(lines);
  }
}

}  // namespace samtal
