#include "memory_tool/text_output.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "posix/file_io.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{64} << 10;

// ASCII is the same in both encodings. Read a word at a time: the text of a
// deep memory is mostly indentation.
bool beyond_ascii(const std::string& text) {
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + sizeof seen <= text.size(); i += sizeof seen) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    seen |= word;
  }
  for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
  return (seen & 0x8080808080808080u) != 0;
}

void hand_on(text_output& out) {
  if (out.kept) return;
  if (out.fd >= 0 && !out.failed) {
    if (out.utf8 && beyond_ascii(out.text)) {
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
