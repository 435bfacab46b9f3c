#include "memory_file/record_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "memory_file/record_format.h"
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

// The writer's order (see record_walk.h), written out for speed: a node's existing
// children go onto the stack without a branch on which of them exist, reply
// first so that the sibling is taken next. The stack keeps its nodes, keys
// and depths in arrays of their own, so that each value is read back as it
// was stored. Records are put straight into `bytes`, which is kept larger than
// what it holds while the walk runs, and handed to the file descriptor a
// block at a time.
std::uint64_t write_node(record_writer& writer, const node* first,
                         double key) {
  if (first == nullptr) return 0;
  std::size_t room = 64;
  std::vector<const node*> nodes(room);
  std::vector<double> keys(room);
  std::vector<std::uint32_t> depths(room);
  nodes[0] = first;
  keys[0] = key;
  depths[0] = 0;
  std::size_t waiting = 1;
  std::vector<unsigned char>& bytes = writer.bytes;
  // `bytes` starts small and doubles as records come, so that a small save
  // zero-fills and touches only the memory it needs; writing to a file
  // descriptor keeps it near one block.
  std::size_t used = bytes.size();
  bytes.resize(std::max(2 * used, first_room) + record_size);
  std::uint64_t written = 0;
  std::uint32_t deepest = writer.deepest;
  while (waiting > 0 && !writer.failed) {
    --waiting;
    const node& n = *nodes[waiting];
    const double k = keys[waiting];
    const std::uint32_t depth = depths[waiting];
    ++written;
    deepest = std::max(deepest, depth);
    if (used + record_size > bytes.size()) bytes.resize(2 * bytes.size());
    encode_key(k, &bytes[used]);
    std::memcpy(&bytes[used + key_size], n.text, node_text_size);
    used += record_size;
    if (writer.fd >= 0 && used >= block_size) {
      bytes.resize(used);
      flush_records(writer);
      used = 0;
      bytes.resize(block_size + record_size);
    }
    if (waiting + 3 > room) {
      room *= 2;
      nodes.resize(room);
      keys.resize(room);
      depths.resize(room);
    }
    const auto push = [&](const node* child, double child_key) {
      nodes[waiting] = child;
      keys[waiting] = child_key;
      depths[waiting] = depth + 1;
      waiting += child != nullptr;
    };
    push(n.reply, reply_key(k));
    push(n.next, next_key(k));
    push(n.sibling, sibling_key(k));
  }
  writer.deepest = deepest;
  bytes.resize(used);
  return written;
}

}  // namespace samtal
