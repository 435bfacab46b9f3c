// A memory's name and its file: the memory a user names NAME is kept in the
// file NAME.bin.
#ifndef SAMTAL_MEMORY_FILE_MEMORY_NAME_H
#define SAMTAL_MEMORY_FILE_MEMORY_NAME_H

#include <string>
#include <string_view>

namespace samtal {

// What a memory's name is followed by in its file's name.
inline constexpr std::string_view memory_file_suffix = ".bin";

// The path of the file of the memory named `name` (a path itself, without
// the suffix).
inline std::string memory_file_path(std::string_view name) {
  return std::string(name) + std::string(memory_file_suffix);
}

}  // namespace samtal

#endif
