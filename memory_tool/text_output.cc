#include "memory_tool/text_output.h"

#include <cstddef>

#include "posix/file_io.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{64} << 10;

void hand_on(text_output& out) {
  if (out.kept) return;
  if (out.fd >= 0 && !out.failed) {
    if (out.utf8) {
      out.converted.clear();
      append_utf8_of_latin1(out.text, out.converted);
      out.failed = !write_all(out.fd, out.converted);
    } else {
      out.failed = !write_all(out.fd, out.text);
    }
  }
  out.text.clear();
}

}  // namespace

void hand_on_when_full(text_output& out) {
  if (out.text.size() >= block_size) hand_on(out);
}

bool finish_output(text_output& out) {
  hand_on(out);
  return !out.failed;
}

}  // namespace samtal
