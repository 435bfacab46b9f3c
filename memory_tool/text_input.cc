/*
 * Reads blocks into one buffer and hands on whole lines from it, keeping the line begun for the
 * next read. Converting whole lines means that a UTF-8 letter split between two reads is complete
 * before it is looked at. The conversion state and the line count live in the caller's reading and
 * carry over from part to part.
 */
#include "memory_tool/text_input.h"

#include <unistd.h>

#include <algorithm>

#include "memory_tool/tool_messages.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

constexpr std::size_t read_size = std::size_t{64} << 10;

}  // namespace

int read_latin1_parts(const std::string& text_name, text_reading& reading,
                      const std::function<void(std::string_view part)>& take) {
  const bool standard_input = text_name == "-";
  const int fd = standard_input ? 0 : open_for_reading(text_name);
  if (fd < 0) return cannot_read(text_name);
  std::string bytes;  // read, not yet handed on: a line begun
  std::string latin1;
  int status = -1;
  for (bool end = false; !end;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + read_size);
    const ssize_t n = read_some(fd, bytes.data() + had, read_size);
    if (n < 0) {
      status = cannot_read(text_name);
      break;
    }
    bytes.resize(had + static_cast<std::size_t>(n));
    end = n == 0;
    // The bytes held before this read hold no line break (a part ends at
    // the last one), so only those just read are searched.
    const std::size_t new_break = std::string_view(bytes).substr(had).rfind('\n');
    // The search began at the old size, so its result is moved by that much; npos must stay as it
    // is.
    const std::size_t last_break = new_break == std::string_view::npos ? new_break : had + new_break;
    // With "ab\ncd" held, the break is at 2 and the part is 3 bytes; "cd" waits, and goes out as
    // the last part if the input ends there.
    const std::size_t part_size =
        end ? bytes.size() : last_break == std::string::npos ? 0 : last_break + 1;
    if (part_size == 0) continue;
    const std::string_view part(bytes.data(), part_size);
    text_error error;
    if (reading.latin1) {
      latin1.assign(part);
    } else if (!latin1_of_utf8_text(part, latin1, error, reading.utf8)) {
      status = refused(text_name, error.line, error.message);
      break;
    }
    // Counted before the part is handed on, so the taker sees a count that includes it.
    reading.lines += static_cast<std::uint64_t>(std::count(part.begin(), part.end(), '\n'));
    take(latin1);
    bytes.erase(0, part_size);
  }
  if (!standard_input) ::close(fd);
  return status;
}

}  // namespace samtal
