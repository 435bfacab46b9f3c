/*
 * Converts between ISO 8859-1 and UTF-8, appending to the caller's string. Towards UTF-8 each byte
 * is widened by bit arithmetic; the way back decodes and checks one character at a time with
 * decode_utf8. Characters beyond U+00FF go to a transliterator local to the call, so its iconv
 * descriptor is closed when the conversion returns. Output appended before a refusal stays in the
 * string.
 */
#include "text/latin1.h"

#include <iconv.h>

namespace samtal {

namespace {

// The transliteration of characters beyond U+00FF: the C library's
// conversion, opened at the first such character and kept for the rest of
// the text.
struct transliterator {
  // The value iconv_open returns on failure also marks "not open", so the destructor closes only a
  // real descriptor.
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  // Separate from `cd`, so that a failed open is not tried again at every character.
  bool opened = false;

  transliterator() = default;
  // A copy would close the same descriptor twice.
  transliterator(const transliterator&) = delete;
  transliterator& operator=(const transliterator&) = delete;
  ~transliterator() {
    if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  }

  // The ISO 8859-1 form of one character beyond U+00FF; "?" when there is
  // none.
  std::string form_of(std::string_view utf8_character) {
    if (!opened) {
      cd = ::iconv_open("ISO-8859-1//TRANSLIT", "UTF-8");
      opened = true;
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start
    char result[32];
    char* in = const_cast<char*>(utf8_character.data());
    std::size_t in_left = utf8_character.size();
    char* out = result;
    std::size_t out_left = sizeof result;
    const std::size_t converted = ::iconv(cd, &in, &in_left, &out, &out_left);
    const std::size_t size = sizeof result - out_left;
    // A form too long for `result` makes iconv fail and so ends as "?" too.
    if (converted == static_cast<std::size_t>(-1) || in_left != 0 || size == 0) {
      return "?";
    }
    return std::string(result, size);
  }
};

}  // namespace

void append_utf8_of_latin1(std::string_view latin1, std::string& out) {
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // The top two bits go in the first byte, the low six in the second: E5 becomes C3 A5.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
}

std::string utf8_of_latin1(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  append_utf8_of_latin1(latin1, out);
  return out;
}

// `at` must be below text.size(). The lead byte gives the length and the first bits, and each
// continuation byte adds six: E2 82 AC gives 0x2, 0x82, then 0x20AC. When 0 is returned, `code`
// may hold a partial value.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t size = 0;
  char32_t least = 0;  // the smallest value of that length: below it, overlong
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads size - 1 bytes past the lead.
  if (text.size() - at < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if ((byte & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte & 0x3F);
  }
  // E0 80 AF, for example, decodes to 0x2F, below the 0x800 that three bytes require.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return size;
}

bool append_latin1_of_utf8(std::string_view utf8, std::string& out,
                           std::size_t& at, latin1_forms& forms) {
  transliterator forms_of;
  // `at` is the caller's variable, so a return of false leaves it at the refused character, and
  // success leaves it at utf8.size().
  for (at = 0; at < utf8.size();) {
    // ASCII, most of a text, is the same in both: taken a run at a time.
    std::size_t ascii_end = at;
    while (ascii_end < utf8.size() && static_cast<unsigned char>(utf8[ascii_end]) < 0x80) {
      ++ascii_end;
    }
    if (ascii_end != at) {
      out.append(utf8.substr(at, ascii_end - at));
      at = ascii_end;
      continue;
    }
    char32_t code = 0;
    const std::size_t size = decode_utf8(utf8, at, code);
    if (size == 0) return false;
    if (code <= 0xFF) {
      out += static_cast<char>(code);
    } else if (forms.replace) {
      out += forms_of.form_of(utf8.substr(at, size));
      ++forms.replaced;
    } else {
      return false;
    }
    at += size;
  }
  return true;
}

bool append_latin1_of_utf8(std::string_view utf8, std::string& out,
                           std::size_t& at) {
  latin1_forms refused;
  return append_latin1_of_utf8(utf8, out, at, refused);
}

void append_latin1_transliterated(std::string_view utf8, std::string& out) {
  transliterator forms_of;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    const std::size_t size = decode_utf8(utf8, at, code);
    if (size == 0) {
      // Only one byte is passed over, so a well-formed character right after it is still decoded.
      out += utf8[at++];
    } else if (code <= 0xFF) {
      out += static_cast<char>(code);
      at += size;
    } else {
      out += forms_of.form_of(utf8.substr(at, size));
      at += size;
    }
  }
}

}  // namespace samtal
