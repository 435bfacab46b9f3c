#include "memory_file/memory_file.h"

#include <unistd.h>

#include "memory_file/file_contents.h"
#include "memory_file/file_replacement.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "posix/file_io.h"
#include "store/node.h"

namespace samtal {

namespace {

constexpr const char file_suffix[] = ".bin";

constexpr const char faulty_trailer_warning[] =
    "\nVarning: filens till\xE4gg st\xE4mmer inte och l\xE4ses inte; noder "
    "bortom filformatets gr\xE4ns kan hamna fel.\n";

// The empty link at the end of the top-level list, where a load appends.
link* end_of_top_level_list() {
  link* end = &memory_root;
  while (*end != nullptr) end = &(*end)->sibling;
  return end;
}

}  // namespace

memory_file_written write_memory_file(const std::string& path,
                                      const node* first) {
  memory_file_written result;
  file_replacement file;
  if (!begin_replacement(file, path)) return result;
  result.opened = true;

  record_writer writer;
  writer.fd = file.fd;
  const contents_written contents = write_contents(writer, first);
  result.records = contents.records;
  result.out_of_place = contents.out_of_place;
  const bool written = flush_records(writer);
  if (!written) abandon_replacement(file);
  if (!written || !finish_replacement(file)) return result;
  result.whole = true;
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
  read_contents(reader, end_of_top_level_list(), read);
  if (read.found.state == trailer_state::faulty) messages += faulty_trailer_warning;
  ::close(fd);
  return 1;
}

}  // namespace samtal
