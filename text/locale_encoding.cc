#include "text/locale_encoding.h"

#include <langinfo.h>

#include <cstring>

#include "text/latin1.h"

namespace samtal {

bool locale_is_utf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

std::string in_locale_encoding(std::string_view latin1) {
  return locale_is_utf8() ? utf8_of_latin1(latin1) : std::string(latin1);
}

}  // namespace samtal
