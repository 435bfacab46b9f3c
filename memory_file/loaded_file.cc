#include "memory_file/loaded_file.h"

#include <sys/stat.h>

#include <new>

#include "memory_file/file_contents.h"
#include "memory_file/record_input.h"
#include "posix/disk.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// Builds the tree the input of `size` bytes holds and gives its account,
// but for the records placed.
void load_input(record_input& in, std::uint64_t size, loaded_file& file) {
  file.first = no_node;
  contents_read read;
  read_contents(in, &file.first, read);
  // The tool tells every shortage of memory in one place.
  if (read.out_of_memory) throw std::bad_alloc();
  file.trailer = std::move(read.trailer);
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

// Loads the file `path`: a regular file read a block at a time, anything
// else (a pipe, a device), whose size is known only at its end, read whole
// first.
bool load_path(const std::string& path, loaded_file& file) {
  file = loaded_file();
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  struct stat st;
  bool read = ::fstat(fd, &st) == 0;
  file.regular = read && S_ISREG(st.st_mode);
  if (file.regular) file.mode = st.st_mode & 0777;
  if (file.regular) {
    record_input in = file_input(fd);
    load_input(in, static_cast<std::uint64_t>(st.st_size), file);
  } else if (read) {
    read = read_whole(fd, file.bytes);
    record_input in = memory_input(file.bytes.data(), file.bytes.size());
    if (read) load_input(in, file.bytes.size(), file);
  }
  current_disk().close(fd);
  return read;
}

}  // namespace

void load_bytes(const void* data, std::size_t size, loaded_file& file) {
  file = loaded_file();
  const auto* from = static_cast<const unsigned char*>(data);
  file.bytes.assign(from, from + size);
  record_input in = memory_input(file.bytes.data(), size);
  load_input(in, size, file);
}

bool load_file(const std::string& path, loaded_file& file) { return load_path(path, file); }

bool load_tree(const std::string& path, link* at, mode_t* mode) {
  loaded_file file;
  if (!load_path(path, file)) return false;
  *at = file.first;
  if (mode != nullptr) *mode = file.mode;
  return true;
}

}  // namespace samtal
