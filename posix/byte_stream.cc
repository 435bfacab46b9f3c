/*
 * Supplies the function sets behind the byte sources and sinks. Each maker fills a struct with the
 * functions for its kind and the fields they use, and the caller then works through those pointers
 * alone. The position lives in the source itself for memory and for a part of a file, but in the
 * descriptor for a whole file, so sources reading whole files through one descriptor would move
 * each other.
 */
#include "posix/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "posix/disk.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::size_t first_block_size = std::size_t{64} << 10;

bool next_in_memory(byte_source& source, const unsigned char*& data, std::size_t& size) {
  // Also covers a seek beyond the end, where the subtraction below would wrap around.
  if (source.offset >= source.count) return false;
  data = source.bytes + source.offset;
  size = static_cast<std::size_t>(source.count - source.offset);
  // All that is left goes out in one piece, so the next call reports the end unless a seek comes
  // between.
  source.offset = source.count;
  return true;
}

bool seek_in_memory(byte_source& source, std::uint64_t offset) {
  source.offset = offset;
  return true;
}

bool memory_size(const byte_source& source, std::uint64_t& size) {
  size = source.count;
  return true;
}

bool next_in_file(byte_source& source, const unsigned char*& data, std::size_t& size) {
  std::vector<unsigned char>& block = source.block;
  // The block grows only after a read that filled it: 64 KiB, then 128, and so on to 1 MiB after
  // four full reads. Resizing may move the bytes handed out before, which are no longer valid by
  // then.
  if (block.empty()) {
    block.resize(first_block_size);
  } else if (source.block_filled && block.size() < io_block_size) {
    block.resize(2 * block.size());
  }
  const ssize_t n = current_disk().read(source.fd, block.data(), block.size());
  // The end of the file (0) and a read error (-1) look the same to the caller.
  if (n <= 0) return false;
  data = block.data();
  size = static_cast<std::size_t>(n);
  source.block_filled = size == block.size();
  return true;
}

bool seek_in_file(byte_source& source, std::uint64_t offset) {
  return ::lseek(source.fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool file_size(const byte_source& source, std::uint64_t& size) {
  struct stat st;
  // Only a regular file's st_size tells how many bytes can be read. It is the size of the whole
  // file, wherever the descriptor's offset stands.
  if (::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// A part of a file: `offset` is where the next read starts, `end` where the
// part ends.
bool next_in_file_part(byte_source& source, const unsigned char*& data, std::size_t& size) {
  if (source.offset >= source.end) return false;
  std::vector<unsigned char>& block = source.block;
  if (block.empty()) {
    // Sized once, to the smaller of the part and the largest block, so a short part costs little
    // memory.
    block.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(io_block_size, source.end - source.offset)));
  }
  // Keeps the read inside the part: with 2.5 MiB to read, the calls ask for 1, 1 and 0.5 MiB if
  // each is fully served.
  const auto wanted = static_cast<std::size_t>(
      std::min<std::uint64_t>(block.size(), source.end - source.offset));
  const ssize_t n = current_disk().read_at(source.fd, block.data(), wanted,
                                           static_cast<off_t>(source.offset));
  if (n <= 0) return false;
  data = block.data();
  size = static_cast<std::size_t>(n);
  // Moves by what was read, not by what was asked for, so a short read loses nothing.
  source.offset += size;
  return true;
}

bool seek_in_file_part(byte_source& source, std::uint64_t offset) {
  // The caller counts from the start of the part: with `begin` 100, a seek to 20 reads from byte
  // 120 of the file.
  source.offset = source.begin + offset;
  return true;
}

bool file_part_size(const byte_source& source, std::uint64_t& size) {
  size = source.end - source.begin;
  return true;
}

bool write_to_file(const byte_sink& sink, std::vector<unsigned char>& bytes) {
  const bool written = write_all(current_disk(), sink.fd, bytes.data(), bytes.size());
  // Emptied even after a failed write, so those bytes are not offered again. The vector keeps its
  // capacity for the next round.
  bytes.clear();
  // Where the file does not support this (a pipe, a device), nothing
  // happens.
  if (written) ::sync_file_range(sink.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return written;
}

}  // namespace

byte_source memory_source(const void* data, std::size_t size) {
  byte_source source;
  source.next = next_in_memory;
  source.seek = seek_in_memory;
  source.size = memory_size;
  source.bytes = static_cast<const unsigned char*>(data);
  source.count = size;
  return source;
}

byte_source file_source(int fd) {
  byte_source source;
  source.next = next_in_file;
  source.seek = seek_in_file;
  source.size = file_size;
  source.fd = fd;
  return source;
}

byte_source part_of_source(const byte_source& whole, std::uint64_t begin, std::uint64_t end) {
  // No descriptor means bytes in memory. The part points into the same bytes, so they must outlive
  // it.
  if (whole.fd < 0) {
    return memory_source(whole.bytes + begin, static_cast<std::size_t>(end - begin));
  }
  byte_source source;
  source.next = next_in_file_part;
  source.seek = seek_in_file_part;
  source.size = file_part_size;
  source.fd = whole.fd;
  source.begin = begin;
  source.offset = begin;
  source.end = end;
  return source;
}

// Leaving `bytes` as it is tells the writer that all of it is still to be handed on.
bool keep_in_memory(const byte_sink&, std::vector<unsigned char>&) { return true; }

byte_sink file_sink(int fd) {
  byte_sink sink;
  sink.hand_on = write_to_file;
  sink.gathered = io_block_size;
  sink.fd = fd;
  return sink;
}

}  // namespace samtal
