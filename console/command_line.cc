#include "console/command_line.h"

#include <string>
#include <string_view>

#include "memory_file/memory_name.h"
#include "posix/file_io.h"
#include "text/control_escape.h"
#include "text/license_text.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

constexpr const char usage_line[] =
    "Anv\xE4ndning: samtal [NAMN | --help | --version]\n";

constexpr const char help_description[] =
    "Pratar svenska p\xE5 konsolen och l\xE4r sig av varje samtal.\n"
    "\n"
    "samtal visar en meny: 1 l\xE4ser in en minnesfil (namnet utan \".bin\"),\n"
    "2 b\xF6rjar ett samtal, 3 sparar minnet, 4 avslutar. Ett samtal slutar\n"
    "med ordet avsluta; sedan sparas minnet.\n"
    "\n"
    "Med NAMN (minne eller minne.bin) l\xE4ser samtal in minnet i NAMN.bin\n"
    "innan menyn visas; finns filen inte, b\xF6rjar ett nytt, tomt minne med\n"
    "det namnet. Vid en terminal st\xE5r minnets namn redan skrivet n\xE4r samtal\n"
    "fr\xE5gar var minnet ska sparas: det givna, eller det som senast l\xE4stes\n"
    "in eller sparades.\n"
    "\n"
    "  --help     den h\xE4r hj\xE4lpen\n"
    "  --version  versionen\n"
    "\n"
    "Se samtal(1) och samtal-minne(1).\n";

constexpr int status_ok = 0;
constexpr int status_usage = 2;

// The texts are ISO 8859-1, written in the locale's encoding.
int write_or_fail(std::string_view text) {
  // A failed write gives 1, so a caller can tell a help text that did not get out from a usage
  // error, 2.
  return write_all(1, in_locale_encoding(text)) ? status_ok : 1;
}

// "namnet", then the name in quotes, its control characters escaped.
std::string name_named(const std::string& name) {
  return "namnet " + quoted_name(name, locale_is_utf8());
}

// `what` is in the locale's encoding.
int refuse(const std::string& what) {
  // Only the usage line is converted here: `what` may end in the argument as typed, whose bytes a
  // second conversion could garble.
  write_all(2, "samtal: " + what + "\n" + in_locale_encoding(usage_line));
  return status_usage;
}

}  // namespace

int answer_command_line(int argc, char** argv, std::string& memory_name) {
  if (argc < 2) return -1;
  if (argc > 2) return refuse(in_locale_encoding("f\xF6r m\xE5nga argument"));
  const std::string argument = argv[1];
  if (argument == "--help" || argument == "-h") {
    return write_or_fail(std::string(usage_line) + help_description);
  }
  if (argument == "--version") {
    return write_or_fail(std::string("samtal " SAMTAL_VERSION "\n") + license_text);
  }
  if (argument.empty()) return refuse("tomt namn");
  if (argument[0] == '-') return refuse(in_locale_encoding("ok\xE4nt argument ") + argument);
  // The name is kept whole, and the save prompt offers it whole at a
  // terminal, where the whole line typed is the name without white space at
  // its ends: a name that line could not give back is refused here, so that
  // a save never goes to another memory than the one started with.
  if (find_locale_control(argument, locale_is_utf8()) != std::string::npos) {
    return refuse(name_named(argument) +
                  in_locale_encoding(" har ett styrtecken (som radbrytning eller tabb); "
                                     "ett minne kan inte sparas under det namnet"));
  }
  if (argument.front() == ' ' || argument.back() == ' ') {
    return refuse(name_named(argument) +
                  in_locale_encoding(" b\xF6rjar eller slutar med blanksteg; ett minne kan "
                                     "inte sparas under det namnet"));
  }
  // As the shell completes it, or as typed at a prompt.
  memory_name = argument;
  if (memory_name.size() > memory_file_suffix.size() &&
      memory_name.ends_with(memory_file_suffix)) {
    memory_name.resize(memory_name.size() - memory_file_suffix.size());
  }
  return -1;
}

}  // namespace samtal
