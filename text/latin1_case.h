// Letters of ISO 8859-1 without their case, for searching text as a person
// reads it: A-Z and a-z, and the accented capitals 0xC0-0xDE (but 0xD7, the
// multiplication sign) with their small letters 0xE0-0xFE (but 0xF7, the
// division sign), so that "Å", "Ä" and "Ö" are "å", "ä" and "ö". The small
// letters 0xDF and 0xFF have no capital in ISO 8859-1 and stay as they are;
// every other byte is its own.
#ifndef SAMTAL_TEXT_LATIN1_CASE_H
#define SAMTAL_TEXT_LATIN1_CASE_H

#include <string>
#include <string_view>

namespace samtal {

// The small letter of `byte` where it is a capital, else `byte`.
unsigned char small_letter(unsigned char byte);

// Appends `latin1` with every capital made small.
void append_small_letters(std::string_view latin1, std::string& out);

}  // namespace samtal

#endif
