/*
 * Walks the folder once, keeps the entries that pass the tests on name and file type, and sorts
 * them after the suffix is cut.
 */
#include "posix/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace samtal {

std::vector<std::string> names_with_suffix(const std::string& folder, std::string_view suffix) {
  std::vector<std::string> names;
  DIR* listed = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listed == nullptr) return names;
  while (const dirent* entry = ::readdir(listed)) {
    const std::string_view name = entry->d_name;
    // With the suffix ".bin", the name ".bin" (4 <= 4) is passed over, while "a.bin" gives "a".
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    struct stat st;
    // Flags of 0 follow a link, so its target is judged; a broken link fails here.
    if (::fstatat(::dirfd(listed), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    names.emplace_back(name.substr(0, name.size() - suffix.size()));
  }
  ::closedir(listed);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace samtal
