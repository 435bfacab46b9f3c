// samtal-minne: shows, checks, draws, builds, teaches and joins the memory
// files the samtal program saves, and puts one on a web page. File names are
// taken as given; nothing is appended. Each command is in a file of its own
// (tool_call.h); this file reads the command line and finds the command.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "posix/write_signals.h"
#include "store/node.h"
#include "text/closest_name.h"
#include "text/latin1.h"
#include "text/license_text.h"
#include "text/locale_encoding.h"

namespace samtal {
namespace {

constexpr const char help_text[] =
    "Anv\xE4ndning: samtal-minne KOMMANDO ...\n"
    "Visar, kontrollerar, ritar, bygger, l\xE4r och f\xF6renar minnesfiler\n"
    "f\xF6r samtal, s\xF6ker och gl\xF6mmer i dem och g\xF6r en webbsida av dem.\n"
    "\n"
    "  visa [--latin1 | --json] FIL\n"
    "                    skriver minnet som indragen text p\xE5 standard ut,\n"
    "                    en mening per rad, svar tv\xE5 blanksteg in; med\n"
    "                    --json som ett JSON-dokument i UTF-8\n"
    "  bygg [--latin1 | --json] TEXT FIL\n"
    "                    bygger minnesfilen FIL av texten i TEXT\n"
    "                    (TEXT - l\xE4ser standard in); tomma rader och rader\n"
    "                    som b\xF6rjar med # hoppas \xF6ver; felaktig text\n"
    "                    v\xE4gras med radnummer och inget skrivs; med --json\n"
    "                    \xE4r TEXT ett JSON-dokument som visa --json skriver\n"
    "  l\xE4r [--latin1] [--strikt] TEXT FIL\n"
    "                    minnet i FIL (ett nytt om FIL saknas) l\xE4r sig\n"
    "                    dialogerna i TEXT (TEXT - l\xE4ser standard in):\n"
    "                    en replik per rad, en tom rad mellan dialogerna;\n"
    "                    ett tecken som saknas i ISO 8859-1 skrivs som\n"
    "                    samtalet skriver det (\"EUR\" f\xF6r euro-tecknet)\n"
    "  f\xF6rena FIL... UT  UT blir minnena i FIL... f\xF6renade mening f\xF6r\n"
    "                    mening p\xE5 varje niv\xE5; UT f\xE5r vara en av dem\n"
    "  kontrollera FIL   om en inl\xE4sning f\xE5r tillbaka hela minnet i FIL,\n"
    "                    och vad det omd\xF6met vilar p\xE5\n"
    "  dot [--latin1] [--djup N] [--max N] FIL\n"
    "                    minnet som Graphviz DOT-graf; --djup N visar svar\n"
    "                    h\xF6gst N niv\xE5" "er ned, --max N h\xF6gst N meningar;\n"
    "                    utan dem visas h\xF6gst de 300 f\xF6rsta meningarna\n"
    "  svar FIL [MENING ...]\n"
    "                    vad samtal kan svara n\xE4r en dialog har g\xE5tt\n"
    "                    genom meningarna MENING fr\xE5n sin f\xF6rsta rad\n"
    "                    (utan dem: \xF6ppningarna), varje svar med sin\n"
    "                    chans och antalet meningar som \xE4r l\xE4rda under det\n"
    "  s\xF6k [--exakt] FIL TEXT\n"
    "                    varje st\xE4lle d\xE4r en mening som inneh\xE5ller TEXT\n"
    "                    \xE4r l\xE4rd (stora och sm\xE5 bokst\xE4ver lika; --exakt:\n"
    "                    hela meningen), en rad per st\xE4lle med meningarna\n"
    "                    dit, som svar och gl\xF6m tar dem\n"
    "  gl\xF6m [--prova] FIL MENING ...\n"
    "                    gl\xF6mmer den sista meningen p\xE5 sin plats, med allt\n"
    "                    som \xE4r l\xE4rt under den, och sparar; --prova s\xE4ger\n"
    "                    vad som skulle g\xE5 och \xE4ndrar inget\n"
    "  gl\xF6m --\xF6verallt [--prova] FIL MENING\n"
    "                    gl\xF6mmer varje mening lika med MENING var den \xE4n\n"
    "                    \xE4r l\xE4rd (\xE4ven --overallt)\n"
    "  webb [--max N] FIL [SIDA]\n"
    "                    minnet som en HTML-sida att bl\xE4" "ddra och s\xF6ka i,\n"
    "                    till SIDA eller standard ut (SIDA -); sidan\n"
    "                    h\xE4mtar ingenting och \xF6ppnas utan server;\n"
    "                    --max N tar med h\xF6gst N meningar, annars h\xF6gst\n"
    "                    de 200 000 f\xF6rsta\n"
    "  --strikt          (med l\xE4r) ett tecken som saknas i ISO 8859-1 v\xE4gras\n"
    "  --latin1          texten och grafen i ISO 8859-1 i st\xE4llet f\xF6r UTF-8\n"
    "                    (med l\xE4r: texten \xE4r meningarnas byte som de \xE4r)\n"
    "  -h, --help        den h\xE4r hj\xE4lpen\n"
    "  --version         versionen och licensen\n"
    "\n"
    "Filnamn tas som de ges: samtal-minne l\xE4gger inte till \".bin\".\n"
    "Meningar som argument l\xE4ses i spr\xE5kmilj\xF6ns teckenkodning.\n"
    "Slutstatus: 0 klart; 1 (kontrollera) filen l\xE4ses inte tillbaka\n"
    "hel, (svar, s\xF6k, gl\xF6m) meningen eller platsen finns inte;\n"
    "2 fel (fel anrop, fil som inte kan l\xE4sas eller skrivas, text som\n"
    "v\xE4gras, slut p\xE5 minne).\n"
    "Se samtal-minne(1).\n";

// A command, its name in ISO 8859-1, the options it takes (each a word of
// `flags`, and of `counted` those followed by a number) and what runs it.
struct tool_command {
  const char* name;
  const char* flags;
  const char* counted;
  int (*run)(const tool_call& call);
};

constexpr tool_command commands[] = {
    {"visa", "--latin1 --json", "", show_command},
    {"bygg", "--latin1 --json", "", build_command},
    {"l\xE4r", "--latin1 --strikt", "", learn_command},
    {"f\xF6rena", "", "", join_command},
    {"kontrollera", "", "", check_command},
    {"dot", "--latin1", "--djup --max", draw_command},
    {"svar", "", "", answers_command},
    {"s\xF6k", "--exakt", "", search_command},
    {"gl\xF6m", "--\xF6verallt --prova", "", forget_command},
    {"webb", "", "--max", web_command},
};

// `name` with å, ä and ö spelt a, a and o, as a keyboard without them types
// it.
std::string ascii_spelling(std::string_view name) {
  std::string ascii;
  for (const char c : name) {
    switch (static_cast<unsigned char>(c)) {
      case 0xE5: case 0xE4: ascii += 'a'; break;
      case 0xF6: ascii += 'o'; break;
      default: ascii += c;
    }
  }
  return ascii;
}

// Whether `typed` is the name or option `name`: typed in ISO 8859-1 or
// UTF-8, as a terminal of either kind types it, or in its ASCII spelling.
bool spells(const std::string& typed, const std::string& name) {
  return typed == name || typed == utf8_of_latin1(name) || typed == ascii_spelling(name);
}

// The command `typed` names; null when none.
const tool_command* command_named(const std::string& typed) {
  for (const tool_command& command : commands) {
    if (spells(typed, command.name)) return &command;
  }
  return nullptr;
}

// The command `typed` most likely meant where it names none: the closest of
// the spellings every command answers to. Null when none is close.
const tool_command* command_meant(const std::string& typed) {
  std::vector<std::string> spellings;
  std::vector<const tool_command*> spelt;
  for (const tool_command& command : commands) {
    for (std::string spelling : {std::string(command.name), utf8_of_latin1(command.name),
                                 ascii_spelling(command.name)}) {
      spellings.push_back(std::move(spelling));
      spelt.push_back(&command);
    }
  }
  const std::string closest = closest_name(typed, spellings);
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    if (!closest.empty() && spellings[i] == closest) return spelt[i];
  }
  return nullptr;
}

int unknown_command(const std::string& typed) {
  std::string message = in_locale("ok\xE4nt kommando ") + typed;
  if (const tool_command* meant = command_meant(typed)) {
    message += " (menade du " + in_locale(meant->name) + "?)";
  }
  return usage_error(message);
}

// The word of `words` that `typed` spells, as a command's name is spelt;
// empty when none.
std::string word_spelt(const std::string& typed, const char* words) {
  std::istringstream in(words);
  for (std::string w; in >> w;) {
    if (spells(typed, w)) return w;
  }
  return {};
}

bool parse_count(const char* text, std::uint64_t& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

// Reads the options and operands after the command; the exit status of a
// usage error when they are wrong, else -1. After a lone "--" every
// argument is an operand, so that a sentence may begin with "--".
int read_call(int argc, char** argv, const tool_command& command, tool_call& call) {
  bool options_ended = false;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    if (options_ended || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      call.operands.push_back(argument);
      continue;
    }
    if (const std::string flag = word_spelt(argument, command.flags); !flag.empty()) {
      call.flags.insert(flag);
      continue;
    }
    const std::string counted = word_spelt(argument, command.counted);
    if (counted.empty()) return usage_error(in_locale("ok\xE4nt val ") + argument);
    std::uint64_t value = 0;
    if (++i == argc || !parse_count(argv[i], value)) {
      return usage_error(argument + in_locale(" ska f\xF6ljas av ett tal"));
    }
    call.counts[counted] = value;
  }
  return -1;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage_error(in_locale("inget kommando"));
  const std::string typed = argv[1];
  if (typed == "--help" || typed == "-h") return write_output(in_locale(help_text));
  if (typed == "--version") {
    return write_output(std::string(tool_name) + " " SAMTAL_VERSION "\n" +
                        in_locale(license_text));
  }
  const tool_command* command = command_named(typed);
  if (command == nullptr) return unknown_command(typed);
  tool_call call;
  call.command = command->name;
  if (const int status = read_call(argc, argv, *command, call); status >= 0) return status;
  return command->run(call);
}

// Out of memory anywhere in a command: said, and the command fails. A save
// that runs out of memory fails by itself, the old file kept.
int run_within_memory(int argc, char** argv) {
  throw_when_nodes_run_out();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    say(in_locale("Slut p\xE5 minne!"));
    return status_failed;
  }
}

}  // namespace

int operands_wanted(const tool_call& call, std::size_t count, const char* wanted) {
  if (call.operands.size() == count) return -1;
  return usage_error(in_locale(call.command + " tar " + wanted));
}

}  // namespace samtal

int main(int argc, char** argv) {
  // The locale's character set decides the encoding of the messages; at a
  // terminal (standard output or standard error one) a C or POSIX locale is
  // taken as UTF-8, as the program takes it.
  samtal::set_up_locale();
  // A closed output, or one beyond the file-size limit, gives a failed
  // write, reported, not a signal.
  samtal::ignore_write_signals();
  return samtal::run_within_memory(argc, argv);
}
