#include "console/rescue_save.h"

#include <string_view>

#include "memory_file/memory_name.h"
#include "saving/memory_save.h"
#include "store/node.h"
#include "text/control_escape.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

constexpr std::string_view rescue_ending = ".autosparad";
constexpr std::string_view unnamed_memory = "samtal";

// The program's words in the locale's encoding, then the file's name as the
// file system holds it, its control characters escaped.
void tell(std::string_view latin1_words, const std::string& name, std::string& line) {
  line += in_locale_encoding(latin1_words);
  escape_locale_controls(name, locale_is_utf8(), line);
  line += '\n';
}

}  // namespace

bool rescue_memory(const std::string& current, mode_t mode, std::string& line) {
  const std::string stem =
      (current.empty() ? std::string(unnamed_memory) : current) + std::string(rescue_ending);
  const new_memory_file made = write_new_memory_file(stem, memory_root, mode);
  if (!made.written.whole) {
    tell("samtal: kunde inte spara minnet i ", stem + std::string(memory_file_suffix), line);
    return false;
  }
  tell("samtal: sparade " + std::to_string(made.written.records) + " noder i ", made.name,
       line);
  return true;
}

}  // namespace samtal
