// The encoding of the user's locale, as far as the programs' ISO 8859-1
// texts are concerned: under a UTF-8 codeset they are written as UTF-8;
// under any other they are written as they are. The caller has set the
// locale's LC_CTYPE (setlocale(LC_CTYPE, "")).
#ifndef SAMTAL_TEXT_LOCALE_ENCODING_H
#define SAMTAL_TEXT_LOCALE_ENCODING_H

#include <string>
#include <string_view>

namespace samtal {

// The codeset of LC_CTYPE is UTF-8.
bool locale_is_utf8();

// The ISO 8859-1 text `latin1` in the locale's encoding.
std::string in_locale_encoding(std::string_view latin1);

}  // namespace samtal

#endif
