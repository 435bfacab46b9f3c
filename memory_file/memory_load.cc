/*
 * Turns a memory's name into a path, opens it and has read_contents hang the records at the end of
 * memory_root's list.
 */
#include "memory_file/memory_load.h"

#include <cerrno>

#include "memory_file/memory_name.h"
#include "memory_file/record_input.h"
#include "posix/disk.h"
#include "posix/named_file.h"
#include "store/list_index.h"

namespace samtal {

memory_loaded load_memory(std::string_view name) {
  memory_loaded loaded;
  loaded.path = memory_file_path(name);
  const int fd = open_for_reading(loaded.path);
  if (fd < 0) {
    // Copied at once, since a later call may overwrite errno.
    loaded.open_error = errno;
    return loaded;
  }
  loaded.opened = true;
  ::fstat(fd, &loaded.file);
  record_input in = file_input(fd);
  read_contents(in, list_end(&memory_root), loaded.contents);
  current_disk().close(fd);
  return loaded;
}

}  // namespace samtal
