#include "memory_file/loaded_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/record_input.h"
#include "posix/disk.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// The account of a reading that found `read`, of an input of `size` bytes
// in all.
void account_for(const contents_read& read, std::uint64_t size, loaded_file& file) {
  file.trailer = read.trailer;
  file.first_key_read = read.first_key_read;
  file.first_key = read.first_key;
  file.placed = read.placed;
  if (placed_by_trailer(file)) {
    file.records = file.trailer.records;
    file.tail_bytes = 0;
  } else {
    file.records = (size + record_size - 1) / record_size;
    file.tail_bytes = static_cast<std::size_t>(size % record_size);
  }
}

contents_read load_input(record_input& in, loaded_file& file) {
  file.first = no_node;
  contents_read read;
  read_contents(in, &file.first, read);
  // The tool tells every shortage of memory in one place.
  if (read.out_of_memory) throw std::bad_alloc();
  return read;
}

// The bytes left at `fd`, read and counted; false on a read error.
bool count_rest(int fd, std::uint64_t& count) {
  std::vector<unsigned char> block(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = current_disk().read(fd, block.data(), block.size());
    if (n < 0) return false;
    if (n == 0) return true;
    count += static_cast<std::uint64_t>(n);
  }
}

}  // namespace

void load_bytes(const void* data, std::size_t size, loaded_file& file) {
  file = loaded_file();
  record_input in = memory_input(data, size);
  account_for(load_input(in, file), size, file);
}

bool load_file(const std::string& path, loaded_file& file, stream_rest rest) {
  file = loaded_file();
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  struct stat st;
  bool read = ::fstat(fd, &st) == 0;
  if (read) {
    if (S_ISREG(st.st_mode)) file.mode = st.st_mode & 0777;
    record_input in = file_input(fd);
    const contents_read contents = load_input(in, file);
    std::uint64_t size = in.size;
    if (!in.size_known) {
      size = in.offset;
      if (in.ended || (rest == stream_rest::counted && !S_ISCHR(st.st_mode) &&
                       !S_ISBLK(st.st_mode))) {
        read = count_rest(fd, size);
      } else {
        // The records the load read, the one that ended it among them.
        file.all_counted = false;
        size = contents.first_key_read ? record_size * (contents.placed + 1) : 0;
      }
    }
    account_for(contents, size, file);
    if (in.read_failed) {
      errno = in.read_error;
      read = false;
    }
  }
  const int error = errno;
  current_disk().close(fd);
  errno = error;
  return read;
}

bool load_tree(const std::string& path, link* at, mode_t* mode) {
  loaded_file file;
  if (!load_file(path, file)) return false;
  *at = file.first;
  if (mode != nullptr) *mode = file.mode;
  return true;
}

}  // namespace samtal
