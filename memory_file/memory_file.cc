#include "memory_file/memory_file.h"

#include <new>

#include "memory_file/allocation_faults.h"
#include "memory_file/file_contents.h"
#include "memory_file/file_replacement.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "posix/byte_stream.h"
#include "posix/disk.h"
#include "posix/named_file.h"
#include "store/list_index.h"
#include "store/node.h"

namespace samtal {

namespace {

constexpr const char faulty_trailer_warning[] =
    "\nVarning: filens till\xE4gg st\xE4mmer inte och l\xE4ses inte; noder "
    "bortom filformatets gr\xE4ns kan hamna fel.\n";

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
    if (begin(file)) {
      result.opened = true;
      record_writer writer;
      writer.sink = file_sink(file.fd);
      const contents_written contents = write_contents(writer, first);
      result.records = contents.records;
      result.out_of_place = contents.out_of_place;
      if (flush_records(writer) && finish(file)) result.whole = true;
    }
  } catch (const std::bad_alloc&) {
    result.records = 0;
    result.out_of_place = 0;
  }
  abandon_replacement(file);
  end_save_allocations();
  return result;
}

}  // namespace

memory_file_written write_memory_file(const std::string& path,
                                      node_ref first) {
  return write_tree(
      first, [&](file_replacement& file) { return begin_replacement(file, path); },
      finish_replacement);
}

new_memory_file write_new_memory_file(const std::string& stem, node_ref first) {
  new_memory_file made;
  made.written = write_tree(
      first, [&](file_replacement& file) { return begin_new_file(file, stem); },
      [&](file_replacement& file) {
        return finish_new_file(file, std::string(memory_file_suffix), made.name);
      });
  return made;
}

int save_memory(std::string& name, std::string& messages) {
  name += memory_file_suffix;
  const memory_file_written saved = write_memory_file(name, memory_root);
  if (!saved.opened) {
    messages += "Kunde inte spara!";
    return 0;
  }
  messages += "Skriver till fil...";
  if (!saved.whole) {
    messages += "Kunde inte spara!";
    return 0;
  }
  messages += "Sparade " + std::to_string(saved.records) + " noder";
  return 1;
}

int load_memory(std::string& name, std::string& messages) {
  name += memory_file_suffix;
  const int fd = open_for_reading(name);
  if (fd < 0) {
    messages += "Kunde inte hitta filen!";
    return 0;
  }
  messages += "L\xE4ser fr\xE5n fil...";

  record_reader reader = file_reader(fd);
  contents_read read;
  read_contents(reader, list_end(&memory_root), read);
  if (read.out_of_memory) {
    messages += out_of_memory_message;
  } else if (read.trailer.state == trailer_state::faulty) {
    messages += faulty_trailer_warning;
  }
  current_disk().close(fd);
  return 1;
}

}  // namespace samtal
