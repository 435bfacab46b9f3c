#include "memory_file/record_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory_file/record_walk.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

}  // namespace

void write_record(record_writer& writer, double key, const char* text) {
  if (writer.failed) return;
  const std::size_t at = writer.bytes.size();
  writer.bytes.resize(at + record_size);
  encode_key(key, &writer.bytes[at]);
  std::memcpy(&writer.bytes[at + key_size], text, node_text_size);
  if (writer.fd >= 0 && writer.bytes.size() >= block_size) {
    flush_records(writer);
  }
}

bool flush_records(record_writer& writer) {
  if (writer.fd < 0 || writer.failed) return !writer.failed;
  const unsigned char* p = writer.bytes.data();
  std::size_t left = writer.bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(writer.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writer.failed = true;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  writer.bytes.clear();
  return !writer.failed;
}

std::uint64_t write_node(record_writer& writer, const node* first,
                         double key) {
  std::uint64_t written = 0;
  record_walk walk;
  start_walk(walk, first, key);
  walk_step step;
  while (next_record(walk, step)) {
    write_record(writer, step.key, step.n->text);
    writer.deepest = std::max(writer.deepest, step.depth);
    ++written;
  }
  return written;
}

}  // namespace samtal
