// samtal-minne: shows, checks, draws and builds the memory files the samtal
// program saves. File names are taken as given; nothing is appended.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file/loaded_file.h"
#include "memory_file/memory_file.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/memory_check.h"
#include "memory_tool/memory_dot.h"
#include "memory_tool/system_reason.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"
#include "posix/named_file.h"
#include "posix/write_signals.h"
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
    "Visar, kontrollerar, ritar och bygger minnesfiler f\xF6r samtal.\n"
    "\n"
    "  visa [--latin1] FIL\n"
    "                    skriver minnet som indragen text p\xE5 standard ut,\n"
    "                    en mening per rad, svar tv\xE5 blanksteg in\n"
    "  bygg [--latin1] TEXT FIL\n"
    "                    bygger minnesfilen FIL av texten i TEXT\n"
    "                    (TEXT - l\xE4ser standard in); tomma rader och rader\n"
    "                    som b\xF6rjar med # hoppas \xF6ver; felaktig text\n"
    "                    v\xE4gras med radnummer och inget skrivs\n"
    "  kontrollera FIL   rapport om FIL: poster, meningar, djupaste l\xE4nk,\n"
    "                    poster som inte l\xE4ses tillbaka p\xE5 sin plats\n"
    "  dot [--latin1] [--djup N] [--max N] FIL\n"
    "                    minnet som Graphviz DOT-graf; --djup N visar svar\n"
    "                    h\xF6gst N niv\xE5" "er ned, --max N h\xF6gst N meningar\n"
    "  --latin1          texten och grafen i ISO 8859-1 i st\xE4llet f\xF6r UTF-8\n"
    "  -h, --help        den h\xE4r hj\xE4lpen\n"
    "  --version         versionen\n"
    "\n"
    "Filnamn tas som de ges: samtal-minne l\xE4gger inte till \".bin\".\n"
    "Slutstatus: 0 klart; 1 (bara kontrollera) filen l\xE4ses inte tillbaka\n"
    "of\xF6r\xE4ndrad; 2 fel (fel anrop, fil som inte kan l\xE4sas eller\n"
    "skrivas, text som v\xE4gras).\n"
    "Se samtal-minne(1).\n";

// The tool's texts are ISO 8859-1; they are written in the locale's
// encoding. File names are written as given, already in it.
std::string local(std::string_view latin1) { return in_locale_encoding(latin1); }

// `message` is in the locale's encoding.
void say(const std::string& message) {
  write_all(2, std::string(program_name) + ": " + message + "\n");
}

int usage_error(const std::string& message) {
  say(message);
  write_all(2, local("Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"));
  return status_failed;
}

// Right after the failure, with errno telling why.
int cannot_read(const std::string& name) {
  const int error = errno;
  say(local("kan inte l\xE4sa ") + name + ": " + local(system_reason(error)));
  return status_failed;
}

// As cannot_read, for a memory file. Where the file is missing but the name
// with ".bin" is there, that is most likely the memory meant: the program
// takes memory names without it.
int cannot_read_memory(const std::string& name) {
  const int error = errno;
  std::string message =
      local("kan inte l\xE4sa ") + name + ": " + local(system_reason(error));
  const std::string meant = name + std::string(memory_file_suffix);
  struct stat st;
  if (error == ENOENT && ::stat(meant.c_str(), &st) == 0) {
    message += " (menade du " + meant + "?)";
  }
  say(message);
  return status_failed;
}

int write_output(std::string_view bytes) {
  if (write_all(1, bytes)) return status_ok;
  say("kan inte skriva till standard ut");
  return status_failed;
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
  std::string text;
  text_gaps gaps;
  write_tree_text(file.first, text, gaps);
  const int status = write_output(latin1 ? text : utf8_of_latin1(text));
  if (has_gaps(gaps, file)) {
    std::string report = std::string(program_name) + ": " + local("varning: ") +
                         name +
                         local(" h\xE5ller s\xE5" "dant som texten inte b\xE4r, s\xE5 "
                               "bygg ger inte tillbaka samma fil:\n");
    std::string lines;
    write_gap_report(gaps, file, gap_report_for::text_written, lines);
    write_all(2, report + local(lines));
  }
  if (const auto uncertain = uncertain_records(file)) {
    say(local("varning: " + std::to_string(uncertain) +
              " poster ligger bortom filformatets gr\xE4ns; texten visar dem d\xE4r "
              "en laddning l\xE4gger dem, vilket inte beh\xF6ver vara d\xE4r de "
              "sparades"));
  }
  return status;
}

int build(const std::string& text_name, const std::string& name, bool latin1) {
  std::string bytes;
  if (!read_text(text_name, bytes)) return cannot_read(text_name);
  std::string text;
  text_error error;
  link root = no_node;
  if (latin1) text = std::move(bytes);
  if ((!latin1 && !latin1_of_utf8_text(bytes, text, error)) ||
      !read_tree_text(text, &root, error)) {
    say(text_name + local(": rad " + std::to_string(error.line) + ": " +
                          error.message + "; inget skrevs"));
    return status_failed;
  }

  // What the file being replaced held that no text carries.
  // Only a regular file is read: a device or a pipe would wait for input.
  loaded_file old;
  text_gaps old_gaps;
  struct stat st;
  const bool replacing = ::stat(name.c_str(), &st) == 0 &&
                         S_ISREG(st.st_mode) && load_file(name, old);
  if (replacing) {
    std::string discarded;
    write_tree_text(old.first, discarded, old_gaps);
  }

  const memory_file_written written = write_memory_file(name, root);
  if (!written.opened) {
    say(local("kan inte spara ") + name);
    return status_failed;
  }
  if (!written.whole) {
    say(local("kan inte spara ") + name + local("; filen \xE4r som f\xF6rut"));
    return status_failed;
  }
  if (replacing && has_gaps(old_gaps, old)) {
    std::string report = std::string(program_name) + ": " + name +
                         local(" h\xF6ll s\xE5" "dant som en text inte b\xE4r; den nya "
                               "filen har det inte:\n");
    std::string lines;
    write_gap_report(old_gaps, old, gap_report_for::file_replaced, lines);
    write_all(2, report + local(lines));
  }
  return status_ok;
}

int check(const std::string& name) {
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  memory_report report;
  check_memory(file, report);
  std::string out;
  write_report(report, out);
  if (write_output(local(out)) != status_ok) return status_failed;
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
  std::vector<std::string> operands;
};

// Reads the options and operands after the command; the exit status of a
// usage error when they are wrong, else -1.
int read_call(int argc, char** argv, call& c) {
  const bool text_command =
      c.command == "visa" || c.command == "bygg" || c.command == "dot";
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
    if (value == nullptr) return usage_error(local("ok\xE4nt val ") + argument);
    if (++i == argc || !parse_count(argv[i], *value)) {
      return usage_error(argument + local(" ska f\xF6ljas av ett tal"));
    }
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
  std::string out;
  write_dot(file.first, title, options, out);
  return write_output(out);
}

int run(int argc, char** argv) {
  if (argc < 2) return usage_error(local("inget kommando"));
  call c;
  c.command = argv[1];
  if (c.command == "--help" || c.command == "-h") {
    return write_output(local(help_text));
  }
  if (c.command == "--version") {
    return write_output(std::string(program_name) + " " SAMTAL_VERSION "\n");
  }
  if (c.command != "visa" && c.command != "bygg" &&
      c.command != "kontrollera" && c.command != "dot") {
    return usage_error(local("ok\xE4nt kommando ") + c.command);
  }
  if (const int status = read_call(argc, argv, c); status >= 0) return status;
  const std::size_t operands = c.command == "bygg" ? 2 : 1;
  if (c.operands.size() != operands) {
    return usage_error(c.command + (operands == 2 ? " tar en text och en fil"
                                                  : " tar en fil"));
  }
  if (c.command == "visa") return show(c.operands[0], c.latin1);
  if (c.command == "bygg") return build(c.operands[0], c.operands[1], c.latin1);
  if (c.command == "dot") return draw(c);
  return check(c.operands[0]);
}

}  // namespace
}  // namespace samtal

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // for the messages' encoding
  // A closed output, or one beyond the file-size limit, gives a failed
  // write, reported, not a signal.
  samtal::ignore_write_signals();
  return samtal::run(argc, argv);
}
