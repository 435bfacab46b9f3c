#include "memory_file/loaded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_walk.h"

namespace samtal {

std::uint64_t count_nodes(const node* first) {
  std::uint64_t count = 0;
  record_walk walk;
  start_walk(walk, first, first_key);
  for (walk_step step; next_record(walk, step);) ++count;
  return count;
}

bool read_whole(int fd, std::vector<unsigned char>& bytes) {
  unsigned char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.insert(bytes.end(), block, block + n);
  }
}

void load_bytes(const void* data, std::size_t size, loaded_file& file) {
  file.first = nullptr;
  file.records = (size + record_size - 1) / record_size;
  file.tail_bytes = size % record_size;
  record_reader reader = memory_reader(data, size);
  file.first_key_read = read_key(reader, file.first_key);
  if (file.first_key_read && file.first_key > 0.0) {
    read_node(reader, &file.first, file.first_key);
  }
  file.placed = count_nodes(file.first);
}

bool load_file(const std::string& path, loaded_file& file) {
  file = loaded_file();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const bool whole = read_whole(fd, file.bytes);
  ::close(fd);
  if (!whole) return false;
  load_bytes(file.bytes.data(), file.bytes.size(), file);
  return true;
}

}  // namespace samtal
