#include "console/rescue_save.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/failure_reason.h"
#include "memory_file/memory_name.h"
#include "posix/disk.h"
#include "posix/file_io.h"
#include "saving/memory_save.h"
#include "store/node.h"
#include "text/control_escape.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

constexpr std::string_view unnamed_memory = "samtal";

// The program's words in the locale's encoding, then the file's name as the
// file system holds it, its control characters escaped, then `after` (in
// the locale's encoding already).
void tell(std::string_view latin1_words, const std::string& name, std::string& line,
          const std::string& after = {}) {
  line += in_locale_encoding(latin1_words);
  escape_locale_controls(name, locale_is_utf8(), line);
  line += after;
  line += '\n';
}

// The user's home folder: $HOME, or else the one the user database names;
// empty when there is none.
std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
    return user->pw_dir;
  }
  return {};
}

// The path of the folder that holds `stem`'s last component.
std::string folder_holding(const std::string& stem) {
  const std::size_t slash = stem.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : stem.substr(0, slash);
}

}  // namespace

std::vector<std::string> rescue_stems(const std::string& current) {
  const std::string name = current.empty() ? std::string(unnamed_memory) : current;
  const std::size_t slash = name.rfind('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::vector<std::string> stems{name, base};
  if (const std::string home = home_folder(); !home.empty()) {
    stems.push_back(home.back() == '/' ? home + base : home + "/" + base);
  }
  std::vector<std::string> distinct;
  std::vector<struct stat> folders;
  for (const std::string& stem : stems) {
    struct stat folder;
    if (current_disk().stat(folder_holding(stem).c_str(), &folder) == 0) {
      bool tried = false;
      for (const struct stat& before : folders) tried = tried || same_file(before, folder);
      if (tried) continue;
      folders.push_back(folder);
    }
    distinct.push_back(stem);
  }
  return distinct;
}

bool rescue_memory(const std::string& current, mode_t mode, std::string& line) {
  for (const std::string& stem : rescue_stems(current)) {
    const new_memory_file made = write_new_memory_file(stem, rescue_ending, memory_root, mode);
    if (made.written.whole) {
      tell("samtal: sparade " + std::to_string(made.written.records) + " noder i ", made.name,
           line);
      return true;
    }
    const std::string tried = stem + std::string(rescue_ending) + std::string(memory_file_suffix);
    tell("samtal: kunde inte spara minnet i ", tried, line,
         " (" + failure_reason(made.written.error, tried, file_use::writing) + ")");
  }
  line += in_locale_encoding(
      "samtal: samtalet gick f\xF6rlorat: minnet kunde inte sparas n\xE5gonstans\n");
  return false;
}

}  // namespace samtal
