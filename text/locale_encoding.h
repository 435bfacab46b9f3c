// The encoding of the user's locale, as far as the programs' ISO 8859-1
// texts are concerned: under a UTF-8 codeset they are written as UTF-8;
// under any other they are written as they are. The caller has set the
// locale's LC_CTYPE (setlocale(LC_CTYPE, "")).
#ifndef SAMTAL_TEXT_LOCALE_ENCODING_H
#define SAMTAL_TEXT_LOCALE_ENCODING_H

#include <string>
#include <string_view>

namespace samtal {

// The codeset of LC_CTYPE is UTF-8, or a C locale has been taken as UTF-8.
bool locale_is_utf8();

// The ISO 8859-1 text `latin1` in the locale's encoding.
std::string in_locale_encoding(std::string_view latin1);

// Text in the locale's encoding, such as an argument, in ISO 8859-1: under
// UTF-8 converted as append_latin1_transliterated converts (a byte that is
// not part of a well-formed character kept as it is); under any other
// encoding taken as it is. So text written by in_locale_encoding comes back
// byte for byte.
std::string latin1_of_locale_text(std::string_view text);

// Under a C or POSIX LC_CTYPE, which names no encoding at all (the default
// where no locale is passed on, as in many containers and ssh sessions),
// takes the locale as UTF-8: LC_CTYPE becomes C.UTF-8 where the system has
// it, in the process and in the environment variable that decides it, so
// that the line editor and the C library's conversions work in UTF-8 too;
// the conversions here are UTF-8 either way. Any other locale, single-byte
// ones included, is left as it is.
void take_c_locale_as_utf8();

// What both programs do first: LC_CTYPE from the environment, and where
// standard output or standard error is a terminal (what they say is read
// there), a C locale taken as UTF-8.
void set_up_locale();

}  // namespace samtal

#endif
