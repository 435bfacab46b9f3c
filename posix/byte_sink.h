// Where a writer's bytes go: kept in memory, or handed to a file through
// the disk (disk.h) a block at a time. A writer holds one sink and treats
// every kind alike.
#ifndef SAMTAL_POSIX_BYTE_SINK_H
#define SAMTAL_POSIX_BYTE_SINK_H

#include <cstddef>
#include <limits>
#include <vector>

namespace samtal {

// The largest block written to a file at once.
inline constexpr std::size_t io_block_size = std::size_t{1} << 20;

struct byte_sink {
  // Hands on the bytes gathered in `bytes`, leaving in it those still to be
  // handed on; false, with errno set, when a write failed.
  bool (*hand_on)(const byte_sink& sink, std::vector<unsigned char>& bytes) = nullptr;
  // How many bytes a writer gathers before it hands them on.
  std::size_t gathered = std::numeric_limits<std::size_t>::max();
  int fd = -1;  // a file: where it is written
};

// Keeps every byte where the writer gathered it.
bool keep_in_memory(const byte_sink& sink, std::vector<unsigned char>& bytes);
inline byte_sink memory_sink() {
  byte_sink sink;
  sink.hand_on = keep_in_memory;
  return sink;
}

// Writes to the file open at `fd` an io_block_size at a time, and has the
// system start taking what it holds to the disk while more is written, so
// that the flush at the end of a save has less to wait for.
byte_sink file_sink(int fd);

}  // namespace samtal

#endif
