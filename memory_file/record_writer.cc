#include "memory_file/record_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/record_walk.h"

namespace samtal {

namespace {

constexpr std::size_t first_room = std::size_t{4} << 10;

}  // namespace

bool flush_records(record_writer& writer) {
  if (!writer.failed && !writer.sink.hand_on(writer.sink, writer.bytes)) {
    writer.failed = true;
    writer.error = errno;
  }
  return !writer.failed;
}

// Bytes go on as the sink gathers them, a piece at a time, so that a large
// piece (a trailer's shape) is never held twice.
void write_bytes(record_writer& writer, const void* data, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0 && !writer.failed) {
    const std::size_t gathered = writer.sink.gathered;
    const std::size_t room =
        gathered > writer.bytes.size() ? gathered - writer.bytes.size() : 1;
    const std::size_t n = std::min(size, room);
    writer.bytes.insert(writer.bytes.end(), from, from + n);
    from += n;
    size -= n;
    if (writer.bytes.size() >= gathered) flush_records(writer);
  }
}

// Records are put straight into `bytes`, which is kept larger than what it
// holds while the walk runs, and handed on as the sink gathers them.
std::uint64_t write_node(record_writer& writer, node_ref first,
                         double key) {
  if (first == no_node) return 0;
  std::vector<unsigned char>& bytes = writer.bytes;
  // `bytes` starts small and doubles as records come, so that a small save
  // zero-fills and touches only the memory it needs; a sink that takes
  // blocks keeps it near one block.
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
    if (used >= writer.sink.gathered) {
      bytes.resize(used);
      flush_records(writer);
      used = bytes.size();
      bytes.resize(used + writer.sink.gathered + record_size);
    }
  }
  writer.largest_key = largest;
  bytes.resize(used);
  return written;
}

}  // namespace samtal
