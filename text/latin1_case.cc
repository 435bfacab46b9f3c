/*
 * Lowers the case of ISO 8859-1 text byte by byte, without consulting the locale.
 */
#include "text/latin1_case.h"

namespace samtal {

unsigned char small_letter(unsigned char byte) {
  const bool ascii_capital = byte >= 'A' && byte <= 'Z';
  const bool accented_capital = byte >= 0xC0 && byte <= 0xDE && byte != 0xD7;
  // In both ranges the small letter lies 0x20 higher: C5 becomes E5.
  return ascii_capital || accented_capital ? static_cast<unsigned char>(byte + 0x20) : byte;
}

void append_small_letters(std::string_view latin1, std::string& out) {
  for (const char c : latin1) {
    out += static_cast<char>(small_letter(static_cast<unsigned char>(c)));
  }
}

}  // namespace samtal
