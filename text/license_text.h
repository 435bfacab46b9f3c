// What both programs say of their license after their name and version, in
// answer to --version (ISO 8859-1, written in the locale's encoding).
#ifndef SAMTAL_TEXT_LICENSE_TEXT_H
#define SAMTAL_TEXT_LICENSE_TEXT_H

namespace samtal {

inline constexpr const char license_text[] =
    "Licens GPLv3+: GNU GPL version 3 eller senare "
    "<https://gnu.org/licenses/gpl.html>.\n"
    "Detta \xE4r fri programvara: du f\xE5r \xE4ndra och sprida den.\n"
    "Det finns INGEN GARANTI, s\xE5 l\xE5ngt lagen till\xE5ter.\n";

}  // namespace samtal

#endif
