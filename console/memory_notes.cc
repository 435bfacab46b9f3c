/*
 * Builds the Swedish notes about a memory file that was loaded twice, is loaded elsewhere or has
 * changed on disk, and quotes names for a shell. The notes show names through quoted, for reading;
 * only the command in changed_since_note uses shell_word, for pasting. Nothing is printed here and
 * no state is kept.
 */
#include "console/memory_notes.h"

#include <string_view>

#include "saving/file_replacement.h"
#include "text/control_escape.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

std::string quoted(std::string_view name) { return quoted_name(name, locale_is_utf8()); }

bool plain_in_a_shell(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("._-/+,:@%").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string shell_word(const std::string& name) {
  // A "~" stands for itself anywhere but at the start of a word.
  bool plain = !name.empty() && name[0] != '~';
  for (const char c : name) {
    plain = plain && (c == '~' || plain_in_a_shell(static_cast<unsigned char>(c)));
  }
  if (plain) return name;
  const bool utf8 = locale_is_utf8();
  // An empty name is not plain either, and comes out of this branch as ''.
  if (find_locale_control(name, utf8) == std::string::npos) {
    std::string word = "'";
    for (const char c : name) {
      if (c == '\'') {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // written and a new one opened: it's becomes 'it'\''s'.
        word += "'\\''";
      } else {
        word += c;
      }
    }
    return word + "'";
  }
  // $'...', in which a shell reads \\, \' and the escapes of control bytes
  // back as those bytes.
  std::string inner;
  for (const char c : name) {
    // Done before the control bytes are escaped, since the backslashes which that step adds must
    // not be doubled.
    if (c == '\\' || c == '\'') inner += '\\';
    inner += c;
  }
  std::string word = "$'";
  escape_locale_controls(inner, utf8, word);
  return word + "'";
}

std::string loaded_twice_note(const std::string& path) {
  // The path is already in the locale's encoding, so only the fixed text is converted.
  return quoted(path) +
         in_locale_encoding(" var redan inl\xE4st: varje mening i den finns nu tv\xE5 g\xE5nger. "
                            "samtal-minne f\xF6rena sl\xE5r ihop minnen utan dubbletter.");
}

std::string loaded_elsewhere_note(const std::string& path) {
  // The literal is split after \xE5 because a hex escape takes in every hex digit after it, and
  // "da" is two of them.
  return in_locale_encoding("Ett annat samtal som k\xF6rs har ocks\xE5 ") + quoted(path) +
         in_locale_encoding(" inl\xE4st. Sparar b\xE5" "da dit, ers\xE4tter den som sparar sist "
                            "den andras minne, som d\xE5 finns kvar i ") +
         quoted(path + backup_suffix) + ".";
}

std::string changed_since_note(const std::string& path) {
  const std::string escaped = shell_word(path);
  // The suffix is added before quoting so that it lands inside the word: 'my notes.bin~'.
  const std::string backup = shell_word(path + backup_suffix);
  return quoted(path) +
         in_locale_encoding(" hade \xE4ndrats av ett annat program sedan det h\xE4r l\xE4ste in "
                            "eller sparade den; den versionen finns nu i ") +
         quoted(path + backup_suffix) +
         in_locale_encoding(". Sl\xE5 ihop dem med: samtal-minne f\xF6rena ") + escaped + " " +
         backup + " " + escaped;
}

}  // namespace samtal
