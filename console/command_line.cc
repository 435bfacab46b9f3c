#include "console/command_line.h"

#include <string>
#include <string_view>

#include "posix/file_io.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

constexpr const char usage_line[] = "Anv\xE4ndning: samtal [--help] [--version]\n";

constexpr const char help_description[] =
    "Pratar svenska p\xE5 konsolen och l\xE4r sig av varje samtal.\n"
    "\n"
    "Utan argument visar samtal en meny: 1 l\xE4ser in en minnesfil (namnet\n"
    "utan \".bin\"), 2 b\xF6rjar ett samtal, 3 sparar minnet, 4 avslutar.\n"
    "Ett samtal slutar med ordet avsluta; sedan sparas minnet.\n"
    "\n"
    "  --help     den h\xE4r hj\xE4lpen\n"
    "  --version  versionen\n"
    "\n"
    "Se samtal(1) och samtal-minne(1).\n";

constexpr const char version_text[] =
    "samtal " SAMTAL_VERSION "\n"
    "Licens GPLv3+: GNU GPL version 3 eller senare "
    "<https://gnu.org/licenses/gpl.html>.\n"
    "Detta \xE4r fri programvara: du f\xE5r \xE4ndra och sprida den.\n"
    "Det finns INGEN GARANTI, s\xE5 l\xE5ngt lagen till\xE5ter.\n";

constexpr int status_ok = 0;
constexpr int status_usage = 2;

// The texts are ISO 8859-1, written in the locale's encoding.
int write_or_fail(std::string_view text) {
  return write_all(1, in_locale_encoding(text)) ? status_ok : 1;
}

}  // namespace

int answer_command_line(int argc, char** argv) {
  if (argc < 2) return -1;
  const std::string first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    return write_or_fail(std::string(usage_line) + help_description);
  }
  if (argc == 2 && first == "--version") return write_or_fail(version_text);
  write_all(2, in_locale_encoding("samtal: ok\xE4nt argument ") + first + "\n" +
                   in_locale_encoding(usage_line));
  return status_usage;
}

}  // namespace samtal
