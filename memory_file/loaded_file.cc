#include "memory_file/loaded_file.h"

#include <unistd.h>

#include "memory_file/file_contents.h"
#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "posix/file_io.h"
#include "store/node_count.h"

namespace samtal {

void load_bytes(const void* data, std::size_t size, loaded_file& file) {
  file.first = no_node;
  record_reader reader = memory_reader(data, size);
  contents_read read;
  read_contents(reader, &file.first, read);
  file.found = std::move(read.found);
  file.first_key_read = read.first_key_read;
  file.first_key = read.first_key;
  file.out_of_memory = read.out_of_memory;
  if (placed_by_trailer(file)) {
    file.records = file.found.records;
    file.tail_bytes = 0;
  } else {
    file.records = (size + record_size - 1) / record_size;
    file.tail_bytes = size % record_size;
  }
  file.placed = count_nodes(file.first);
}

bool load_file(const std::string& path, loaded_file& file) {
  file = loaded_file();
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  const bool whole = read_whole(fd, file.bytes);
  ::close(fd);
  if (!whole) return false;
  load_bytes(file.bytes.data(), file.bytes.size(), file);
  return true;
}

}  // namespace samtal
