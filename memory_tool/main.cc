// samtal-minne: shows, checks, draws and builds the memory files the samtal
// program saves. File names are taken as given; nothing is appended.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"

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
    "  visa FIL          skriver minnet som indragen text p\xE5 standard ut,\n"
    "                    en mening per rad, svar tv\xE5 blanksteg in\n"
    "  bygg TEXT FIL     bygger minnesfilen FIL av texten i TEXT\n"
    "                    (TEXT - l\xE4ser standard in); felaktig text\n"
    "                    v\xE4gras med radnummer och inget skrivs\n"
    "  kontrollera FIL   rapport om FIL: poster, meningar, djupaste l\xE4nk,\n"
    "                    poster som inte l\xE4ses tillbaka p\xE5 sin plats\n"
    "  dot [--djup N] [--max N] FIL\n"
    "                    minnet som Graphviz DOT-graf; --djup N visar svar\n"
    "                    h\xF6gst N niv\xE5" "er ned, --max N h\xF6gst N meningar\n"
    "  --help            den h\xE4r hj\xE4lpen\n"
    "  --version         versionen\n"
    "\n"
    "Filnamn tas som de ges: samtal-minne l\xE4gger inte till \".bin\".\n"
    "Slutstatus: 0 klart; 1 (bara kontrollera) filen l\xE4ses inte tillbaka\n"
    "of\xF6r\xE4ndrad; 2 fel (fel anrop, fil som inte kan l\xE4sas eller\n"
    "skrivas, text som v\xE4gras).\n"
    "Se samtal-minne(1).\n";

void say(const std::string& message) {
  write_all(2, std::string(program_name) + ": " + message + "\n");
}

int usage_error(const std::string& message) {
  say(message);
  write_all(2, "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n");
  return status_failed;
}

int cannot_read(const std::string& name) {
  say("kan inte l\xE4sa " + name);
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

int show(const std::string& name) {
  loaded_file file;
  if (!load_file(name, file)) return cannot_read(name);
  std::string text;
  text_gaps gaps;
  write_tree_text(file.first, text, gaps);
  const int status = write_output(text);
  if (has_gaps(gaps, file)) {
    std::string report = std::string(program_name) + ": varning: " + name +
                         " h\xE5ller s\xE5" "dant som texten inte b\xE4r, s\xE5 "
                         "bygg ger inte tillbaka samma fil:\n";
    write_gap_report(gaps, file, gap_report_for::text_written, report);
    write_all(2, report);
  }
  if (file.first != nullptr) {
    if (const auto uncertain = uncertain_records(file)) {
      say("varning: " + std::to_string(uncertain) +
          " poster ligger bortom filformatets gr\xE4ns; texten visar dem d\xE4r "
          "en laddning l\xE4gger dem, vilket inte beh\xF6ver vara d\xE4r de "
          "sparades");
    }
  }
  return status;
}

int build(const std::string& text_name, const std::string& name) {
  std::string text;
  if (!read_text(text_name, text)) return cannot_read(text_name);
  link root = nullptr;
  text_error error;
  if (!read_tree_text(text, &root, error)) {
    say(text_name + ": rad " + std::to_string(error.line) + ": " +
        error.message + "; inget skrevs");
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
    say("kan inte spara " + name);
    return status_failed;
  }
  if (!written.whole) {
    say("kan inte spara " + name + "; filen \xE4r som f\xF6rut");
    return status_failed;
  }
  if (written.out_of_place != 0) {
    say(beyond_limit_note(written.out_of_place));
  }
  if (replacing && has_gaps(old_gaps, old)) {
    std::string report = std::string(program_name) + ": " + name +
                         " h\xF6ll s\xE5" "dant som en text inte b\xE4r; den nya "
                         "filen har det inte:\n";
    write_gap_report(old_gaps, old, gap_report_for::file_replaced, report);
    write_all(2, report);
  }
  return status_ok;
}

int check(const std::string& name) {
  loaded_file file;
  if (!load_file(name, file)) return cannot_read(name);
  memory_report report;
  check_memory(file, report);
  std::string out;
  write_report(report, out);
  if (write_output(out) != status_ok) return status_failed;
  return reads_back_unchanged(report) ? status_ok : status_changed;
}

bool parse_count(const char* text, std::uint64_t& value) {
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

int draw(int argc, char** argv) {
  dot_options options;
  int i = 2;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    const std::string option = argv[i];
    std::uint64_t* value = option == "--djup"  ? &options.deepest_reply
                           : option == "--max" ? &options.most_sentences
                                               : nullptr;
    if (value == nullptr) return usage_error("ok\xE4nt val " + option);
    if (++i == argc || !parse_count(argv[i], *value)) {
      return usage_error(option + " ska f\xF6ljas av ett tal");
    }
  }
  if (argc - i != 1) return usage_error("dot tar en fil");
  const std::string name = argv[i];
  loaded_file file;
  if (!load_file(name, file)) return cannot_read(name);
  std::string out;
  write_dot(file.first, name, options, out);
  return write_output(out);
}

int run(int argc, char** argv) {
  if (argc < 2) return usage_error("inget kommando");
  const std::string command = argv[1];
  if (command == "--help") return write_output(help_text);
  if (command == "--version") {
    return write_output(std::string(program_name) + " " SAMTAL_VERSION "\n");
  }
  if (command == "dot") return draw(argc, argv);
  const int operands = command == "bygg" ? 2 : 1;
  if (command != "visa" && command != "bygg" && command != "kontrollera") {
    return usage_error("ok\xE4nt kommando " + command);
  }
  if (argc - 2 != operands) {
    return usage_error(command + (operands == 2 ? " tar en text och en fil"
                                                : " tar en fil"));
  }
  if (command == "visa") return show(argv[2]);
  if (command == "bygg") return build(argv[2], argv[3]);
  return check(argv[2]);
}

}  // namespace
}  // namespace samtal

int main(int argc, char** argv) {
  // A closed output gives a failed write, reported, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  return samtal::run(argc, argv);
}
