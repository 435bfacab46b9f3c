#include "posix/byte_sink.h"

#include <fcntl.h>

#include "posix/disk.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

bool write_to_file(const byte_sink& sink, std::vector<unsigned char>& bytes) {
  const bool written = write_all(current_disk(), sink.fd, bytes.data(), bytes.size());
  bytes.clear();
  // Where the file does not support this (a pipe, a device), nothing
  // happens.
  if (written) ::sync_file_range(sink.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return written;
}

}  // namespace

bool keep_in_memory(const byte_sink&, std::vector<unsigned char>&) { return true; }

byte_sink file_sink(int fd) {
  byte_sink sink;
  sink.hand_on = write_to_file;
  sink.gathered = io_block_size;
  sink.fd = fd;
  return sink;
}

}  // namespace samtal
