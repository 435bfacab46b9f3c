#include "memory_file/record_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/record_walk.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t first_room = std::size_t{4} << 10;

}  // namespace

bool flush_records(record_writer& writer) {
  if (writer.fd < 0 || writer.failed) return !writer.failed;
  writer.failed = !write_all(writer.fd, writer.bytes.data(), writer.bytes.size());
  writer.bytes.clear();
  // Starts writing what is in the file so far out to the disk while the
  // walk goes on, so that the flush at the end of a save has less to wait
  // for. Where the file descriptor does not support this (a pipe, a device),
  // nothing happens.
  if (!writer.failed) ::sync_file_range(writer.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return !writer.failed;
}

// Bytes for a file descriptor go on a block at a time, so that a large
// piece (a trailer's shape) is never held twice.
void write_bytes(record_writer& writer, const void* data, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0 && !writer.failed) {
    const std::size_t n =
        writer.fd < 0 ? size
                      : std::min(size, block_size - std::min(writer.bytes.size(), block_size - 1));
    writer.bytes.insert(writer.bytes.end(), from, from + n);
    from += n;
    size -= n;
    if (writer.fd >= 0 && writer.bytes.size() >= block_size) flush_records(writer);
  }
}

// Records are put straight into `bytes`, which is kept larger than what it
// holds while the walk runs, and handed to the file descriptor a block at a
// time.
std::uint64_t write_node(record_writer& writer, node_ref first,
                         double key) {
  if (first == no_node) return 0;
  std::vector<unsigned char>& bytes = writer.bytes;
  // `bytes` starts small and doubles as records come, so that a small save
  // zero-fills and touches only the memory it needs; writing to a file
  // descriptor keeps it near one block.
  std::size_t used = bytes.size();
  bytes.resize(std::max(2 * used, first_room) + record_size);
  std::uint64_t written = 0;
  double largest = writer.largest_key;
  record_walk walk;
  start_walk(walk, first, key);
  for (walk_step step; !writer.failed && next_record(walk, step);) {
    ++written;
    largest = std::max(largest, step.key);
    if (used + record_size > bytes.size()) bytes.resize(2 * bytes.size());
    encode_key(step.key, &bytes[used]);
    std::memcpy(&bytes[used + key_size], step.n->text, node_text_size);
    used += record_size;
    if (writer.fd >= 0 && used >= block_size) {
      bytes.resize(used);
      flush_records(writer);
      used = 0;
      bytes.resize(block_size + record_size);
    }
  }
  writer.largest_key = largest;
  bytes.resize(used);
  return written;
}

}  // namespace samtal
