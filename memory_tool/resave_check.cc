#include "memory_tool/resave_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/out_of_place.h"
#include "memory_file/record_writer.h"
#include "posix/byte_sink.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

constexpr std::size_t piece_size = std::size_t{64} << 10;

// Reads up to `size` bytes, fewer only at the end or on an error.
std::size_t read_up_to(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read_some(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A sink that writes nothing: it compares what it is handed with as many
// bytes of the file open at its descriptor, read on from where the last
// comparison ended. A difference fails the "write", which ends the save.
bool compare_with_file(const byte_sink& sink, std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> held(std::min(piece_size, bytes.size()));
  bool same = true;
  for (std::size_t at = 0; same && at < bytes.size(); at += held.size()) {
    const std::size_t size = std::min(held.size(), bytes.size() - at);
    same = read_up_to(sink.fd, held.data(), size) == size &&
           std::memcmp(held.data(), bytes.data() + at, size) == 0;
  }
  bytes.clear();
  return same;
}

}  // namespace

resave_check check_resave(const std::string& path, const loaded_file& file) {
  resave_check check;
  record_writer writer;
  int fd = -1;
  if (file.regular) {
    fd = open_for_reading(path);
    if (fd < 0) return check;
    writer.sink.hand_on = compare_with_file;
    writer.sink.gathered = io_block_size;
    writer.sink.fd = fd;
  }
  const contents_written written = write_contents(writer, file.first);
  if (file.regular) {
    unsigned char beyond = 0;
    check.same = flush_records(writer) && read_up_to(fd, &beyond, 1) == 0;
    ::close(fd);
  } else {
    check.same = writer.bytes == file.bytes;
  }
  // A save that differed was ended where it did, before it counted.
  check.out_of_place = check.same ? written.out_of_place
                                  : count_records_out_of_place(file.first);
  return check;
}

}  // namespace samtal
