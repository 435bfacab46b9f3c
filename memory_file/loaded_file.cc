#include "memory_file/loaded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"

namespace samtal {

std::uint64_t count_nodes(const node* first) {
  std::uint64_t count = 0;
  std::vector<const node*> pending;
  if (first != nullptr) pending.push_back(first);
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    ++count;
    if (n->sibling) pending.push_back(n->sibling);
    if (n->next) pending.push_back(n->next);
    if (n->reply) pending.push_back(n->reply);
  }
  return count;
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
  unsigned char block[1 << 16];
  bool read_whole = true;
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) read_whole = false;
    if (n <= 0) break;
    file.bytes.insert(file.bytes.end(), block, block + n);
  }
  ::close(fd);
  if (!read_whole) return false;
  load_bytes(file.bytes.data(), file.bytes.size(), file);
  return true;
}

}  // namespace samtal
