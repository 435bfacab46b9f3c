// samtal-minne: shows, checks, draws, builds, teaches and joins the memory
// files the samtal program saves. File names are taken as given; nothing is
// appended.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file/loaded_file.h"
#include "memory_file/memory_file.h"
#include "memory_tool/counted.h"
#include "memory_tool/dialogue_text.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/memory_check.h"
#include "memory_tool/memory_dot.h"
#include "memory_tool/memory_union.h"
#include "memory_tool/system_reason.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"
#include "posix/named_file.h"
#include "posix/write_signals.h"
#include "store/node.h"
#include "text/latin1.h"
#include "text/locale_encoding.h"

namespace samtal {
namespace {

// Exit statuses: 1 is only `kontrollera`'s verdict; 2 is every failure.
constexpr int status_ok = 0;
constexpr int status_changed = 1;
constexpr int status_failed = 2;

constexpr const char program_name[] = "samtal-minne";

constexpr const char help_text[] =
    "Anv\xE4ndning: samtal-minne KOMMANDO ...\n"
    "Visar, kontrollerar, ritar, bygger, l\xE4r och f\xF6renar minnesfiler\n"
    "f\xF6r samtal.\n"
    "\n"
    "  visa [--latin1] FIL\n"
    "                    skriver minnet som indragen text p\xE5 standard ut,\n"
    "                    en mening per rad, svar tv\xE5 blanksteg in\n"
    "  bygg [--latin1] TEXT FIL\n"
    "                    bygger minnesfilen FIL av texten i TEXT\n"
    "                    (TEXT - l\xE4ser standard in); tomma rader och rader\n"
    "                    som b\xF6rjar med # hoppas \xF6ver; felaktig text\n"
    "                    v\xE4gras med radnummer och inget skrivs\n"
    "  l\xE4r [--latin1] TEXT FIL\n"
    "                    minnet i FIL (ett nytt om FIL saknas) l\xE4r sig\n"
    "                    dialogerna i TEXT (TEXT - l\xE4ser standard in):\n"
    "                    en replik per rad, en tom rad mellan dialogerna\n"
    "  f\xF6rena FIL... UT  UT blir minnena i FIL... f\xF6renade mening f\xF6r\n"
    "                    mening p\xE5 varje niv\xE5; UT f\xE5r vara en av dem\n"
    "  kontrollera FIL   rapport om FIL: poster, meningar, djupaste l\xE4nk,\n"
    "                    poster som inte l\xE4ses tillbaka p\xE5 sin plats\n"
    "  dot [--latin1] [--djup N] [--max N] FIL\n"
    "                    minnet som Graphviz DOT-graf; --djup N visar svar\n"
    "                    h\xF6gst N niv\xE5" "er ned, --max N h\xF6gst N meningar;\n"
    "                    utan dem visas h\xF6gst de 300 f\xF6rsta meningarna\n"
    "  --latin1          texten och grafen i ISO 8859-1 i st\xE4llet f\xF6r UTF-8\n"
    "                    (med l\xE4r: texten \xE4r meningarnas byte som de \xE4r)\n"
    "  -h, --help        den h\xE4r hj\xE4lpen\n"
    "  --version         versionen\n"
    "\n"
    "Filnamn tas som de ges: samtal-minne l\xE4gger inte till \".bin\".\n"
    "Slutstatus: 0 klart; 1 (bara kontrollera) filen l\xE4ses inte tillbaka\n"
    "of\xF6r\xE4ndrad; 2 fel (fel anrop, fil som inte kan l\xE4sas eller\n"
    "skrivas, text som v\xE4gras, slut p\xE5 minne).\n"
    "Se samtal-minne(1).\n";

// The tool's texts are ISO 8859-1; they are written in the locale's
// encoding. File names are written as given, already in it.
std::string in_locale(std::string_view latin1) { return in_locale_encoding(latin1); }

// The commands with a letter beyond ASCII are taken in UTF-8 and in
// ISO 8859-1 alike, as a terminal of either kind types them.
constexpr const char learn_command[] = "l\xE4r";
constexpr const char join_command[] = "f\xF6rena";

// The command `typed` names, as one of the names above; `typed` itself
// when it names none of them.
std::string command_named(const std::string& typed) {
  for (const std::string name : {learn_command, join_command}) {
    if (typed == name || typed == utf8_of_latin1(name)) return name;
  }
  return typed;
}

// `message` is in the locale's encoding.
void say(const std::string& message) {
  write_all(2, std::string(program_name) + ": " + message + "\n");
}

int usage_error(const std::string& message) {
  say(message);
  write_all(2, in_locale("Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"));
  return status_failed;
}

// Right after the failure, with errno telling why.
int cannot_read(const std::string& name) {
  const int error = errno;
  say(in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error)));
  return status_failed;
}

int cannot_write_output() {
  say("kan inte skriva till standard ut");
  return status_failed;
}

// As cannot_read, for a memory file. Where the file is missing but the name
// with ".bin" is there, that is most likely the memory meant: the program
// takes memory names without it.
int cannot_read_memory(const std::string& name) {
  const int error = errno;
  std::string message =
      in_locale("kan inte l\xE4sa ") + name + ": " + in_locale(system_reason(error));
  const std::string meant = name + std::string(memory_file_suffix);
  struct stat st;
  if (error == ENOENT && ::stat(meant.c_str(), &st) == 0) {
    message += " (menade du " + meant + "?)";
  }
  say(message);
  return status_failed;
}

int write_output(std::string_view bytes) {
  return write_all(1, bytes) ? status_ok : cannot_write_output();
}

// The text named `name`, or standard input for "-".
bool read_text(const std::string& name, std::string& text) {
  const bool standard_input = name == "-";
  const int fd = standard_input ? 0 : open_for_reading(name);
  if (fd < 0) return false;
  std::vector<unsigned char> bytes;
  const bool whole = read_whole(fd, bytes);
  if (!standard_input) ::close(fd);
  text.assign(bytes.begin(), bytes.end());
  return whole;
}

int show(const std::string& name, bool latin1) {
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  text_output text;
  text.fd = 1;
  text.utf8 = !latin1;
  text_gaps gaps;
  write_tree_text(file.first, text, gaps);
  const int status = finish_output(text) ? status_ok : cannot_write_output();
  if (has_gaps(gaps, file)) {
    std::string report = std::string(program_name) + ": " + in_locale("varning: ") +
                         name +
                         in_locale(" h\xE5ller s\xE5" "dant som texten inte b\xE4r, s\xE5 "
                               "bygg ger inte tillbaka samma fil:\n");
    std::string lines;
    write_gap_report(gaps, file, gap_report_for::text_written, lines);
    write_all(2, report + in_locale(lines));
  }
  if (const auto uncertain = uncertain_records(file)) {
    say(in_locale(
        "varning: " +
        counted(uncertain,
                "post ligger bortom filformatets gr\xE4ns; texten visar den "
                "d\xE4r en laddning l\xE4gger den, vilket inte beh\xF6ver vara "
                "d\xE4r den sparades",
                "poster ligger bortom filformatets gr\xE4ns; texten visar dem "
                "d\xE4r en laddning l\xE4gger dem, vilket inte beh\xF6ver vara "
                "d\xE4r de sparades")));
  }
  return status;
}

int refused(const std::string& text_name, const text_error& error) {
  say(text_name + in_locale(": rad " + std::to_string(error.line) + ": " +
                            error.message + "; inget skrevs"));
  return status_failed;
}

// Reads the text named `text_name` into `text` in ISO 8859-1: converted
// from UTF-8, or as it is when `latin1`. The exit status of a failure, told,
// or -1.
int read_latin1_text(const std::string& text_name, bool latin1,
                     std::string& text) {
  std::string bytes;
  if (!read_text(text_name, bytes)) return cannot_read(text_name);
  text_error error;
  if (latin1) {
    text = std::move(bytes);
  } else if (!latin1_of_utf8_text(bytes, text, error)) {
    return refused(text_name, error);
  }
  return -1;
}

// True when the tree was written to `name`; false, told, when not.
bool written_whole(const std::string& name, const memory_file_written& written) {
  if (!written.opened) {
    say(in_locale("kan inte spara ") + name);
  } else if (!written.whole) {
    say(in_locale("kan inte spara ") + name + in_locale("; filen \xE4r som f\xF6rut"));
  }
  return written.whole;
}

int build(const std::string& text_name, const std::string& name, bool latin1) {
  std::string text;
  if (const int status = read_latin1_text(text_name, latin1, text); status >= 0) {
    return status;
  }
  text_error error;
  link root = no_node;
  if (!read_tree_text(text, &root, error)) return refused(text_name, error);

  // What the file being replaced held that no text carries.
  // Only a regular file is read: a device or a pipe would wait for input.
  loaded_file old;
  text_gaps old_gaps;
  struct stat st;
  const bool replacing = ::stat(name.c_str(), &st) == 0 &&
                         S_ISREG(st.st_mode) && load_file(name, old);
  if (replacing) {
    text_output discarded;
    write_tree_text(old.first, discarded, old_gaps);
  }

  const memory_file_written written = write_memory_file(name, root);
  if (!written_whole(name, written)) return status_failed;
  if (replacing && has_gaps(old_gaps, old)) {
    std::string report = std::string(program_name) + ": " + name +
                         in_locale(" h\xF6ll s\xE5" "dant som en text inte b\xE4r; den nya "
                               "filen har det inte:\n");
    std::string lines;
    write_gap_report(old_gaps, old, gap_report_for::file_replaced, lines);
    write_all(2, report + in_locale(lines));
  }
  return status_ok;
}

int learn(const std::string& text_name, const std::string& name, bool latin1) {
  std::string text;
  if (const int status = read_latin1_text(text_name, latin1, text); status >= 0) {
    return status;
  }
  // A missing file is an empty memory.
  link memory = no_node;
  struct stat st;
  if ((::stat(name.c_str(), &st) == 0 || errno != ENOENT) &&
      !load_tree(name, &memory)) {
    return cannot_read(name);
  }
  const dialogues_learnt learnt = learn_dialogues(text, &memory);
  if (!written_whole(name, write_memory_file(name, memory))) {
    return status_failed;
  }
  say(in_locale("l\xE4rde " + counted(learnt.lines, "rad", "rader") + " i " +
                counted(learnt.dialogues, "dialog", "dialoger") + ", " +
                counted(learnt.new_sentences, "ny mening", "nya meningar")));
  return status_ok;
}

// Every operand but the last is an input; the last is the file written.
int join(const std::vector<std::string>& operands) {
  const std::string& name = operands.back();
  link joined = no_node;
  for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
    link input = no_node;
    if (!load_tree(operands[i], &input)) return cannot_read_memory(operands[i]);
    join_tree(&joined, input);
  }
  return written_whole(name, write_memory_file(name, joined)) ? status_ok
                                                              : status_failed;
}

int check(const std::string& name) {
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  memory_report report;
  check_memory(name, file, report);
  std::string out;
  write_report(file, report, out);
  if (write_output(in_locale(out)) != status_ok) return status_failed;
  return reads_back_unchanged(report) ? status_ok : status_changed;
}

bool parse_count(const char* text, std::uint64_t& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

// A command line: the command, its options (from "--"; "-" alone is an
// operand) and its operands.
struct call {
  std::string command;
  bool latin1 = false;
  dot_options dot;
  bool dot_limited = false;  // --djup or --max was given
  std::vector<std::string> operands;
};

// Reads the options and operands after the command; the exit status of a
// usage error when they are wrong, else -1.
int read_call(int argc, char** argv, call& c) {
  const bool text_command = c.command == "visa" || c.command == "bygg" ||
                            c.command == "dot" || c.command == learn_command;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      c.operands.push_back(argument);
      continue;
    }
    std::uint64_t* value = nullptr;
    if (argument == "--latin1" && text_command) {
      c.latin1 = true;
      continue;
    }
    if (c.command == "dot" && argument == "--djup") value = &c.dot.deepest_reply;
    if (c.command == "dot" && argument == "--max") value = &c.dot.most_sentences;
    if (value == nullptr) return usage_error(in_locale("ok\xE4nt val ") + argument);
    if (++i == argc || !parse_count(argv[i], *value)) {
      return usage_error(argument + in_locale(" ska f\xF6ljas av ett tal"));
    }
    c.dot_limited = true;
  }
  return -1;
}

int draw(const call& c) {
  const std::string& name = c.operands[0];
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  // The name labels the graph in the graph's own encoding.
  std::string title;
  if (c.latin1) {
    title = name;
  } else {
    append_latin1_transliterated(name, title);
  }
  dot_options options = c.dot;
  options.latin1 = c.latin1;
  if (!c.dot_limited) options.most_sentences = sentences_drawn_unasked;
  text_output graph;
  graph.fd = 1;
  const dot_drawn drawn = write_dot(file.first, title, options, graph);
  if (!finish_output(graph)) return cannot_write_output();
  if (!c.dot_limited && drawn.shown < drawn.total) {
    say(in_locale("grafen visar de f\xF6rsta " + std::to_string(drawn.shown) +
                  " av " + std::to_string(drawn.total) +
                  " meningarna; visa fler med --max N eller f\xE4rre "
                  "svarsniv\xE5" "er med --djup N"));
  }
  return status_ok;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage_error(in_locale("inget kommando"));
  call c;
  c.command = argv[1];
  if (c.command == "--help" || c.command == "-h") {
    return write_output(in_locale(help_text));
  }
  if (c.command == "--version") {
    return write_output(std::string(program_name) + " " SAMTAL_VERSION "\n");
  }
  const std::string typed = c.command;
  c.command = command_named(typed);
  if (c.command != "visa" && c.command != "bygg" &&
      c.command != "kontrollera" && c.command != "dot" &&
      c.command != learn_command && c.command != join_command) {
    return usage_error(in_locale("ok\xE4nt kommando ") + typed);
  }
  if (const int status = read_call(argc, argv, c); status >= 0) return status;
  const std::size_t given = c.operands.size();
  if (c.command == join_command) {
    if (given < 2) {
      return usage_error(in_locale(std::string(join_command) +
                                   " tar en eller flera filer och filen att skriva"));
    }
    return join(c.operands);
  }
  const bool from_text = c.command == "bygg" || c.command == learn_command;
  if (given != (from_text ? 2u : 1u)) {
    return usage_error(in_locale(c.command + (from_text ? " tar en text och en fil"
                                                        : " tar en fil")));
  }
  if (c.command == "visa") return show(c.operands[0], c.latin1);
  if (c.command == "bygg") return build(c.operands[0], c.operands[1], c.latin1);
  if (c.command == learn_command) {
    return learn(c.operands[0], c.operands[1], c.latin1);
  }
  if (c.command == "dot") return draw(c);
  return check(c.operands[0]);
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
}  // namespace samtal

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // for the messages' encoding
  // A closed output, or one beyond the file-size limit, gives a failed
  // write, reported, not a signal.
  samtal::ignore_write_signals();
  return samtal::run_within_memory(argc, argv);
}
