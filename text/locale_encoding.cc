#include "text/locale_encoding.h"

#include <unistd.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "text/latin1.h"

namespace samtal {

namespace {

// Set when a C locale is taken as UTF-8 without a UTF-8 locale to change to.
bool c_locale_taken_as_utf8 = false;

bool locale_is_c() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr &&
         (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0);
}

}  // namespace

bool locale_is_utf8() {
  if (c_locale_taken_as_utf8) return true;
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

std::string in_locale_encoding(std::string_view latin1) {
  return locale_is_utf8() ? utf8_of_latin1(latin1) : std::string(latin1);
}

std::string latin1_of_locale_text(std::string_view text) {
  if (!locale_is_utf8()) return std::string(text);
  std::string latin1;
  append_latin1_transliterated(text, latin1);
  return latin1;
}

void take_c_locale_as_utf8() {
  if (!locale_is_c()) return;
  for (const char* utf8 : {"C.UTF-8", "C.utf8", "UTF-8"}) {
    if (std::setlocale(LC_CTYPE, utf8) != nullptr) {
      // GNU readline sets LC_CTYPE again from the variable that decides it
      // whenever it starts a line, so that variable says UTF-8 too.
      const char* all = std::getenv("LC_ALL");
      ::setenv(all != nullptr && *all != '\0' ? "LC_ALL" : "LC_CTYPE", utf8, 1);
      return;
    }
  }
  c_locale_taken_as_utf8 = true;
}

void set_up_locale() {
  std::setlocale(LC_CTYPE, "");
  if (::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO)) take_c_locale_as_utf8();
}

}  // namespace samtal
