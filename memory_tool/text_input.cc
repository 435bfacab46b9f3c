#include "memory_tool/text_input.h"

#include <unistd.h>

#include <vector>

#include "memory_tool/tool_messages.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"
#include "posix/named_file.h"
#include "text/latin1.h"

namespace samtal {

namespace {

// The text named `name`, or standard input for "-".
bool read_text(const std::string& name, std::string& text) {
  const bool standard_input = name == "-";
  const int fd = standard_input ? 0 : open_for_reading(name);
  if (fd < 0) return false;
  std::vector<unsigned char> bytes;
  const bool whole = read_whole(fd, bytes);
  if (!standard_input) ::close(fd);
  text.assign(bytes.begin(), bytes.end());
  return whole;
}

}  // namespace

int read_latin1_text(const std::string& text_name, bool latin1, std::string& text) {
  std::string bytes;
  if (!read_text(text_name, bytes)) return cannot_read(text_name);
  text_error error;
  if (latin1) {
    text = std::move(bytes);
  } else if (!latin1_of_utf8_text(bytes, text, error)) {
    return refused(text_name, error.line, error.message);
  }
  return -1;
}

}  // namespace samtal
