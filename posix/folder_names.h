// The names of the files of one kind in a folder, as a hint offers them.
#ifndef SAMTAL_POSIX_FOLDER_NAMES_H
#define SAMTAL_POSIX_FOLDER_NAMES_H

#include <string>
#include <string_view>
#include <vector>

namespace samtal {

// The names, without `suffix`, of the regular files (or links to them) in
// `folder` ("" is the working folder) whose names are `suffix` after at least
// one byte, in byte order. None when the folder cannot be read.
std::vector<std::string> names_with_suffix(const std::string& folder, std::string_view suffix);

}  // namespace samtal

#endif
