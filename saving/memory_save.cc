#include "saving/memory_save.h"

#include <cerrno>
#include <new>

#include "memory_file/file_contents.h"
#include "memory_file/record_writer.h"
#include "posix/byte_sink.h"
#include "saving/allocation_faults.h"
#include "saving/file_replacement.h"

namespace samtal {

namespace {

// Writes the tree at `first` into the file begun by `begin` and finished by
// `finish`. Running out of memory anywhere in a save fails the save: the old
// file stays as it was and no temporary file is left. The count of records
// out of place is made before the file is in place, so that a count that
// cannot be made fails the save too.
template <class Begin, class Finish>
memory_file_written write_tree(node_ref first, Begin begin, Finish finish) {
  memory_file_written result;
  file_replacement file;
  begin_save_allocations();
  try {
    if (!begin(file)) {
      result.error = errno;
    } else {
      result.opened = true;
      record_writer writer;
      writer.sink = file_sink(file.fd);
      const contents_written contents = write_contents(writer, first);
      result.records = contents.records;
      result.out_of_place = contents.out_of_place;
      if (!flush_records(writer)) {
        result.error = writer.error;
      } else if (!finish(file)) {
        result.error = errno;
      } else {
        result.whole = true;
      }
    }
  } catch (const std::bad_alloc&) {
    result.records = 0;
    result.out_of_place = 0;
    result.error = 0;
  }
  abandon_replacement(file);
  end_save_allocations();
  return result;
}

}  // namespace

memory_file_written write_memory_file(const std::string& path, node_ref first,
                                      mode_t mode) {
  return write_tree(
      first, [&](file_replacement& file) { return begin_replacement(file, path, mode); },
      finish_replacement);
}

new_memory_file write_new_memory_file(const std::string& stem, std::string_view ending,
                                      node_ref first, mode_t mode) {
  new_memory_file made;
  made.written = write_tree(
      first, [&](file_replacement& file) { return begin_new_file(file, stem, mode); },
      [&](file_replacement& file) {
        return finish_new_file(file, std::string(ending), std::string(memory_file_suffix),
                               made.name);
      });
  return made;
}

memory_saved save_memory(std::string_view name, mode_t mode) {
  memory_saved saved;
  saved.path = memory_file_path(name);
  saved.written = write_memory_file(saved.path, memory_root, mode);
  return saved;
}

}  // namespace samtal
