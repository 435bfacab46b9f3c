// The rescue files of a memory that are waiting to be used: every file a
// rescue of it may have written (rescue_save.h), in every place a rescue is
// tried, and what the program says of them when it starts.
#ifndef SAMTAL_CONSOLE_RESCUE_FILES_H
#define SAMTAL_CONSOLE_RESCUE_FILES_H

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace samtal {

struct rescue_file {
  std::string path;  // as the rescue names it: the stem's folder and the name
  struct timespec modified {};
  std::uint64_t sentences = 0;
};

// The rescue files of the memory named `current` (empty for none), newest
// first.
std::vector<rescue_file> rescue_files_of(const std::string& current);

// One paragraph on `files` (not empty), in the locale's encoding, ending in
// a line feed: each file with its date and time in the locale's form
// (LC_TIME) and its sentences, then the two commands that use the newest:
// the one that starts from it and the one that joins it into the memory.
std::string rescue_files_paragraph(const std::vector<rescue_file>& files,
                                   const std::string& current);

}  // namespace samtal

#endif
