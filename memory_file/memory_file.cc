#include "memory_file/memory_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "memory_file/file_replacement.h"
#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "store/node.h"

namespace samtal {

namespace {

constexpr const char file_suffix[] = ".bin";

// Opens a file for reading; a folder counts as a file that cannot be opened.
int open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int save_memory(std::string& name, std::string& messages) {
  name += file_suffix;
  file_replacement file;
  if (!begin_replacement(file, name)) {
    messages += "Kunde inte spara!";
    return 0;
  }
  messages += "Skriver till fil...";

  record_writer writer;
  writer.fd = file.fd;
  const std::uint64_t written = write_node(writer, memory_root, first_key);
  const bool written_whole = flush_records(writer);
  if (!written_whole) abandon_replacement(file);
  if (!written_whole || !finish_replacement(file)) {
    messages += "Kunde inte spara!";
    return 0;
  }
  messages += "Sparade " + std::to_string(written) + " noder";

  // Only a node more links deep than the format keeps apart can move.
  if (writer.deepest > deepest_safe_link) {
    if (const auto moved = count_records_out_of_place(memory_root)) {
      messages += "\nVarning: " + std::to_string(moved) +
                  " noder ligger bortom filformatets gr\xE4ns och l\xE4ses "
                  "inte tillbaka p\xE5 sin plats.\n";
    }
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
  double key = 0.0;
  if (read_key(reader, key) && key > 0.0) {
    link* end = &memory_root;
    while (*end != nullptr) end = &(*end)->sibling;
    read_node(reader, end, key);
  }
  ::close(fd);
  return 1;
}

}  // namespace samtal
