// ISO 8859-1 and UTF-8. Every ISO 8859-1 byte is the character of the same
// number (U+0000-U+00FF), so ISO 8859-1 text becomes UTF-8 without loss; the
// other way, only characters up to U+00FF have a byte.
#ifndef SAMTAL_TEXT_LATIN1_H
#define SAMTAL_TEXT_LATIN1_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace samtal {

// Appends the UTF-8 of the ISO 8859-1 text `latin1`.
void append_utf8_of_latin1(std::string_view latin1, std::string& out);
std::string utf8_of_latin1(std::string_view latin1);

// The length of the well-formed UTF-8 character at `text[at]` (1 to 4), with
// its code point in `code`; 0 when the bytes there are not one: a stray
// continuation byte, a cut-short sequence, an overlong form, a surrogate or
// a value beyond U+10FFFF.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code);

// The ISO 8859-1 form of a character beyond U+00FF, the one rule for every
// text the programs take in: its transliteration where the C library's iconv
// has one for the locale's LC_CTYPE (U+20AC gives "EUR", U+201D a '"'),
// otherwise "?".

// How a conversion takes characters beyond U+00FF.
struct latin1_forms {
  bool replace = false;  // each is written in its ISO 8859-1 form, not refused
  std::uint64_t replaced = 0;  // how many were, added to by each conversion
};

// The ISO 8859-1 of the UTF-8 text `utf8`, appended to `out`. False at the
// first byte that does not start a well-formed character, and, unless
// forms.replace, at the first character beyond U+00FF, with `at` its offset
// in `utf8`. The second form refuses every character beyond U+00FF.
bool append_latin1_of_utf8(std::string_view utf8, std::string& out,
                           std::size_t& at, latin1_forms& forms);
bool append_latin1_of_utf8(std::string_view utf8, std::string& out,
                           std::size_t& at);

// As above, but never failing, for text a user typed or named: a character
// beyond U+00FF is written in its ISO 8859-1 form; a byte that does not
// start a well-formed character is kept as it is (most likely it is ISO
// 8859-1 already).
void append_latin1_transliterated(std::string_view utf8, std::string& out);

}  // namespace samtal

#endif
