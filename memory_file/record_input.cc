#include "memory_file/record_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory_file/record_format.h"
#include "posix/disk.h"

namespace samtal {

namespace {

static_assert(sizeof(record_input::carried) == record_size);

// A file is read in blocks that start small and double, up to the largest,
// each time a read fills one: a small file costs a small block, a large one
// is read in large blocks.
constexpr std::size_t first_block_size = std::size_t{64} << 10;
constexpr std::size_t largest_block_size = std::size_t{1} << 20;

// Where a read lands in a block. The system copies a read's bytes out of
// the file's cached pages with a string move, which runs several times
// slower when its destination lies 1 to 31 bytes past its source, counted
// within a page (a 1 MiB read: about 400 us instead of 80 us). So a read
// lands at the same place within a page as the file position it reads
// from, after a page boundary that leaves room before it for the bytes of
// a record carried over. A block holds two pages more than is read into it.
constexpr std::size_t page_size = std::size_t{4} << 10;

unsigned char* landing(std::vector<unsigned char>& block, std::uint64_t position) {
  const auto start = reinterpret_cast<std::uintptr_t>(block.data() + record_size);
  const std::uintptr_t page = (start + page_size - 1) & ~std::uintptr_t{page_size - 1};
  return reinterpret_cast<unsigned char*>(page) + position % page_size;
}

bool end_input(record_input& in, const unsigned char* rest, std::size_t rest_size) {
  in.next = rest;
  in.end = rest;
  in.tail = rest_size;
  in.ended = true;
  return false;
}

bool more_in_memory(record_input& in) {
  if (in.ended) return false;
  const std::uint64_t stop = std::min(in.size, in.limit);
  const std::uint64_t left = stop - std::min(in.offset, stop);
  const unsigned char* from = in.bytes + in.offset;
  const std::uint64_t whole = left / record_size * record_size;
  if (whole == 0) return end_input(in, from, static_cast<std::size_t>(left));
  in.offset += whole;
  in.next = from;
  in.end = from + whole;
  return true;
}

bool more_in_file(record_input& in) {
  if (in.ended) return false;
  std::vector<unsigned char>& block = in.block;
  if (block.empty()) {
    block.resize(first_block_size + 2 * page_size);
  } else if (in.block_filled && block.size() - 2 * page_size < largest_block_size) {
    block.resize(2 * (block.size() - 2 * page_size) + 2 * page_size);
  }
  unsigned char* const read_to = landing(block, in.offset);
  const std::size_t read_room = block.size() - 2 * page_size;
  unsigned char* const start = read_to - in.carried_size;
  std::memcpy(start, in.carried, in.carried_size);
  std::size_t held = in.carried_size;
  std::size_t read = 0;
  // One read, or more where a read brings less than a whole record.
  while (held < record_size) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(read_room - read, in.limit - std::min(in.limit, in.offset)));
    if (wanted == 0) break;
    const ssize_t n = current_disk().read(in.fd, read_to + read, wanted);
    if (n < 0) {
      in.read_failed = true;
      in.read_error = errno;
    }
    if (n <= 0) break;
    in.offset += static_cast<std::uint64_t>(n);
    read += static_cast<std::size_t>(n);
    held += static_cast<std::size_t>(n);
    if (read == read_room) break;
  }
  in.block_filled = read == read_room;
  const std::size_t whole = held / record_size * record_size;
  if (whole == 0) return end_input(in, start, held);
  in.next = start;
  in.end = start + whole;
  in.carried_size = held - whole;
  std::memcpy(in.carried, in.end, in.carried_size);
  return true;
}

}  // namespace

record_input memory_input(const void* data, std::size_t size) {
  record_input in;
  in.bytes = static_cast<const unsigned char*>(data);
  in.size = size;
  in.size_known = true;
  return in;
}

record_input file_input(int fd) {
  record_input in;
  in.fd = fd;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    in.size = static_cast<std::uint64_t>(st.st_size);
    in.size_known = true;
  }
  return in;
}

bool more_records(record_input& in) {
  return in.fd < 0 ? more_in_memory(in) : more_in_file(in);
}

bool take_record(record_input& in, record_view& record) {
  if (in.next == in.end && !more_records(in)) {
    if (in.tail < key_size) return false;
    record = {decode_key(in.end), in.end + key_size, in.tail - key_size};
    in.tail = 0;
    return true;
  }
  record = {decode_key(in.next), in.next + key_size, node_text_size};
  in.next += record_size;
  return true;
}

bool read_bytes_at(record_input& in, std::uint64_t offset, void* out, std::size_t count) {
  if (!in.size_known || offset > in.size || count > in.size - offset) return false;
  if (in.fd < 0) {
    std::memcpy(out, in.bytes + offset, count);
    return true;
  }
  if (current_disk().seek(in.fd, static_cast<off_t>(offset)) < 0) return false;
  auto* to = static_cast<unsigned char*>(out);
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = current_disk().read(in.fd, to + done, count - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  in.offset = offset + count;
  return true;
}

bool start_records(record_input& in, std::uint64_t limit) {
  // A pipe or a device cannot go back; nothing has been read of it yet
  // when it is started.
  if (in.offset != 0) {
    if (!in.size_known || (in.fd >= 0 && current_disk().seek(in.fd, 0) < 0)) return false;
  }
  in.next = nullptr;
  in.end = nullptr;
  in.tail = 0;
  in.ended = false;
  in.offset = 0;
  in.limit = limit;
  in.read_failed = false;
  in.carried_size = 0;
  return true;
}

}  // namespace samtal
