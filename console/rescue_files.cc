#include "console/rescue_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <ctime>
#include <string_view>

#include "console/memory_notes.h"
#include "console/rescue_save.h"
#include "memory_file/loaded_file.h"
#include "memory_file/memory_name.h"
#include "posix/disk.h"
#include "posix/named_file.h"
#include "saving/fitted_name.h"
#include "text/control_escape.h"
#include "store/node.h"
#include "store/sentence_walk.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

// Whether `name`, in a folder whose names may be `limit` bytes long, is one
// the rescue gives a file of the memory whose name's last component is
// `base`: the base (shortened as fitted_name shortens it), ".autosparad",
// an optional "." and number, ".bin".
bool is_rescue_name(std::string_view name, const std::string& base, std::size_t limit) {
  const std::string first_ending = std::string(rescue_ending) + std::string(memory_file_suffix);
  if (fitted_name(base, first_ending, limit) == name) return true;
  const std::size_t at = name.rfind(rescue_ending);
  if (at == std::string_view::npos) return false;
  std::string_view number = name.substr(at + std::string_view(rescue_ending).size());
  if (!number.starts_with('.') || !number.ends_with(memory_file_suffix)) return false;
  number = number.substr(1, number.size() - 1 - memory_file_suffix.size());
  if (number.empty() || number[0] == '0') return false;
  for (const char c : number) {
    if (c < '0' || c > '9') return false;
  }
  return fitted_name(base, name.substr(at), limit) == name;
}

// The sentences the memory file `path` holds, as a load of it gives them:
// it is loaded into a tree of its own, counted, and its nodes handed out
// again. 0 where it cannot be read, or its nodes do not fit.
std::uint64_t sentences_in(const std::string& path) {
  const std::uint64_t mark = next_node_number();
  std::uint64_t sentences = 0;
  try {
    link tree = no_node;
    if (load_tree(path, &tree)) sentences = count_tree_sentences(tree);
  } catch (const std::bad_alloc&) {
    // Too large to be counted beside the memory.
  }
  give_back_nodes(mark);
  return sentences;
}

std::string escaped(const std::string& name) {
  std::string text;
  escape_locale_controls(name, locale_is_utf8(), text);
  return text;
}

std::string date_and_time(const struct timespec& when) {
  struct tm local {};
  const time_t seconds = when.tv_sec;
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char text[128];
  const std::size_t size = std::strftime(text, sizeof text, "%x %X", &local);
  return std::string(text, size);
}

// The name as the program takes it: without ".bin".
std::string without_suffix(const std::string& path) {
  return path.substr(0, path.size() - memory_file_suffix.size());
}

}  // namespace

std::vector<rescue_file> rescue_files_of(const std::string& current) {
  std::vector<rescue_file> files;
  for (const std::string& stem : rescue_stems(current)) {
    const std::size_t slash = stem.rfind('/');
    const std::string folder_part = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    const std::string base = stem.substr(folder_part.size());
    DIR* folder = ::opendir(folder_part.empty() ? "." : folder_part.c_str());
    if (folder == nullptr) continue;
    const std::size_t limit = longest_name_in(::dirfd(folder));
    while (const dirent* entry = ::readdir(folder)) {
      if (!is_rescue_name(entry->d_name, base, limit)) continue;
      rescue_file file;
      file.path = folder_part + entry->d_name;
      struct stat st;
      if (current_disk().stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      file.modified = st.st_mtim;
      file.sentences = sentences_in(file.path);
      files.push_back(std::move(file));
    }
    ::closedir(folder);
  }
  std::stable_sort(files.begin(), files.end(), [](const rescue_file& a, const rescue_file& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    return a.modified.tv_nsec > b.modified.tv_nsec;
  });
  return files;
}

std::string rescue_files_paragraph(const std::vector<rescue_file>& files,
                                   const std::string& current) {
  std::string text = in_locale_encoding(files.size() == 1
                                            ? "Ett r\xE4" "ddat samtal v\xE4ntar: "
                                            : "R\xE4" "ddade samtal v\xE4ntar, det senaste f\xF6rst: ");
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) text += ", ";
    const rescue_file& file = files[i];
    text += escaped(file.path) + " (" + date_and_time(file.modified) + ", " +
            std::to_string(file.sentences) +
            in_locale_encoding(file.sentences == 1 ? " mening)" : " meningar)");
  }
  const std::string& newest = files.front().path;
  const std::string memory =
      current.empty() ? std::string("MINNE.bin") : shell_word(memory_file_path(current));
  text += in_locale_encoding(files.size() == 1 ? ". B\xF6rja fr\xE5n det med: samtal "
                                               : ". B\xF6rja fr\xE5n det senaste med: samtal ") +
          shell_word(without_suffix(newest)) +
          in_locale_encoding("; l\xE4gg in det i minnet med: samtal-minne f\xF6rena ") +
          memory + " " + shell_word(newest) + " " + memory + "\n";
  return text;
}

}  // namespace samtal
