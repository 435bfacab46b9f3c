#include "memory_file/memory_file.h"

#include <unistd.h>

#include <new>

#include "memory_file/allocation_faults.h"
#include "memory_file/file_contents.h"
#include "memory_file/file_replacement.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "posix/file_io.h"
#include "store/list_index.h"
#include "store/node.h"

namespace samtal {

namespace {

constexpr const char file_suffix[] = ".bin";

constexpr const char faulty_trailer_warning[] =
    "\nVarning: filens till\xE4gg st\xE4mmer inte och l\xE4ses inte; noder "
    "bortom filformatets gr\xE4ns kan hamna fel.\n";

}  // namespace

memory_file_written write_memory_file(const std::string& path,
                                      node_ref first) {
  memory_file_written result;
  file_replacement file;
  begin_save_allocations();
  // Running out of memory anywhere in a save fails the save: the old file
  // stays as it was and no temporary file is left. The count of records out
  // of place is made before the file is replaced, so that a count that
  // cannot be made fails the save too.
  try {
    if (begin_replacement(file, path)) {
      result.opened = true;
      record_writer writer;
      writer.fd = file.fd;
      const contents_written contents = write_contents(writer, first);
      result.records = contents.records;
      result.out_of_place = contents.out_of_place;
      if (flush_records(writer) && finish_replacement(file)) result.whole = true;
    }
  } catch (const std::bad_alloc&) {
    result.records = 0;
    result.out_of_place = 0;
  }
  abandon_replacement(file);
  end_save_allocations();
  return result;
}

std::string beyond_limit_note(std::uint64_t out_of_place) {
  return std::to_string(out_of_place) +
         " noder ligger bortom filformatets gr\xE4ns; ett till\xE4gg sist i "
         "filen h\xE5ller deras platser";
}

int save_memory(std::string& name, std::string& messages) {
  name += file_suffix;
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
  if (saved.out_of_place != 0) {
    messages += "\nObs: " + beyond_limit_note(saved.out_of_place) + ".\n";
  }
  return 1;
}

int load_memory(std::string& name, std::string& messages) {
  name += file_suffix;
  const int fd = open_for_reading(name);
  if (fd < 0) {
    messages += "Kunde inte hitta filen!";
    return 0;
  }
  messages += "L\xE4ser fr\xE5n fil...";

  record_reader reader;
  reader.fd = fd;
  contents_read read;
  read_contents(reader, list_end(&memory_root), read);
  if (read.out_of_memory) {
    messages += out_of_memory_message;
  } else if (read.found.state == trailer_state::faulty) {
    messages += faulty_trailer_warning;
  }
  ::close(fd);
  return 1;
}

}  // namespace samtal
