// Where a reader's bytes come from and where a writer's go: bytes in memory,
// or a file read and written through the disk (disk.h) in blocks. A reader
// or a writer holds one source or one sink and treats every kind alike.
#ifndef SAMTAL_POSIX_BYTE_STREAM_H
#define SAMTAL_POSIX_BYTE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace samtal {

// The largest block read from or written to a file at once.
inline constexpr std::size_t io_block_size = std::size_t{1} << 20;

struct byte_source {
  // Hands out the bytes that follow those handed out before (at least one),
  // at `data`, `size` of them, valid until the next call; false at the end
  // of the input or on a read error.
  bool (*next)(byte_source& source, const unsigned char*& data,
               std::size_t& size) = nullptr;
  // Goes to byte `offset`: the next bytes handed out start there. False
  // where that cannot be done (a pipe).
  bool (*seek)(byte_source& source, std::uint64_t offset) = nullptr;
  // The number of bytes the input holds, where it is known before its end
  // is reached: bytes in memory, or a regular file. False for a pipe or a
  // device.
  bool (*size)(const byte_source& source, std::uint64_t& size) = nullptr;

  const unsigned char* bytes = nullptr;  // in memory: the input
  std::uint64_t count = 0;               // how many bytes it holds
  std::uint64_t offset = 0;              // the next one to hand out
  int fd = -1;                           // a file: where it is read
  std::uint64_t begin = 0, end = 0;      // a part of a file: where it lies
  std::vector<unsigned char> block;      // what was read last
  bool block_filled = false;             // the last read filled the block
};

// All `size` bytes at `data` at once.
byte_source memory_source(const void* data, std::size_t size);

// The file open at `fd`, read from where it is, in blocks that start small
// and double, up to io_block_size, each time a read fills one: a small file
// costs a small block and a large one is read in large blocks.
byte_source file_source(int fd);

// Bytes `begin` to `end` of what `whole` holds in memory, or of the regular
// file it reads (read from there on without moving the file's own offset, so
// that parts of one file can be read side by side); `whole` must know its
// size (`size`), and `end` be at most that.
byte_source part_of_source(const byte_source& whole, std::uint64_t begin, std::uint64_t end);

struct byte_sink {
  // Hands on the bytes gathered in `bytes`, leaving in it those still to be
  // handed on; false when a write failed.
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
