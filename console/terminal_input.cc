#include "console/terminal_input.h"

#include <dirent.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <wchar.h>
// readline.h needs stdio's FILE declared first.
#include <cstdio>
#include <readline/history.h>
#include <readline/readline.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "memory_file/memory_name.h"
#include "posix/hung_up.h"
#include "posix/large_stack.h"
#include "posix/noted_signals.h"
#include "text/control_escape.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr int kept_lines = 1000;

// What the line handler hands back; readline's callbacks take no argument
// of the caller's.
struct line_wait {
  bool done = false;
  bool ended = false;         // the end of the input
  bool ended_by_key = false;  // Ctrl-D at the end of a line with an offer
  std::string line;  // as typed, in the locale's encoding
};
line_wait wait_state;
// What stands typed when the read starts, in the locale's encoding.
std::string offered_text;
// The terminal's codeset is UTF-8; kept here for the completion and the
// keys too, whose callbacks take no argument of the caller's.
bool terminal_utf8 = false;
// The bytes of a UTF-8 character begun in the line and not yet whole.
std::string unfinished;

void take_line(char* line) {
  // Removed here, or readline would show the prompt again for a next line.
  rl_callback_handler_remove();
  wait_state.done = true;
  if (line == nullptr || wait_state.ended_by_key) {
    wait_state.ended = true;
    std::free(line);
    return;
  }
  wait_state.line = line;
  std::free(line);
}

int insert_offered_text() {
  if (!offered_text.empty()) rl_insert_text(offered_text.c_str());
  return 0;
}

// Ctrl-D where a text was offered: at the end of the line it ends the read,
// as it would on an empty line; elsewhere it deletes as always.
int end_or_delete(int count, int key) {
  if (rl_point < rl_end) return rl_delete(count, key);
  wait_state.ended_by_key = true;
  rl_done = 1;
  return 0;
}

// The program's texts are ISO 8859-1; what readline shows is in the
// locale's encoding.
std::string typed_of_latin1(std::string_view latin1) {
  return terminal_utf8 ? utf8_of_latin1(latin1) : std::string(latin1);
}

// Under UTF-8 readline would take the bytes of a character one at a time and
// hold those of one begun until it is whole, so that a byte that never
// becomes one is dropped at the end of its line or carried into the next.
// Bytes 80 to FF are put into the line here instead: a character once it is
// whole, and a byte that neither begins one nor goes on with the one begun
// as it is, where it was typed. A key of any other kind ends what was begun.

enum class utf8_bytes { whole, begun, not_utf8 };

// What `bytes`, which start with a byte of 80 or more, are in UTF-8.
utf8_bytes utf8_bytes_of(std::string_view bytes) {
  char32_t code = 0;
  if (decode_utf8(bytes, 0, code) == bytes.size()) return utf8_bytes::whole;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || bytes.size() >= size) return utf8_bytes::not_utf8;
  if (bytes.size() == 1) return utf8_bytes::begun;
  // Past its second byte any continuation byte goes on with a character,
  // so the smallest one tells whether these bytes can still begin one.
  std::string least(bytes);
  least.resize(size, '\x80');
  return decode_utf8(least, 0, code) == size ? utf8_bytes::begun : utf8_bytes::not_utf8;
}

void put_unfinished_in_line() {
  if (unfinished.empty()) return;
  rl_insert_text(unfinished.c_str());
  unfinished.clear();
}

int insert_typed_byte(int, int key) {
  const std::string with_key = unfinished + static_cast<char>(key);
  switch (utf8_bytes_of(with_key)) {
    case utf8_bytes::whole:
      rl_insert_text(with_key.c_str());
      unfinished.clear();
      return 0;
    case utf8_bytes::begun:
      unfinished = with_key;
      return 0;
    case utf8_bytes::not_utf8:
      break;
  }
  put_unfinished_in_line();
  const std::string alone(1, static_cast<char>(key));
  if (utf8_bytes_of(alone) == utf8_bytes::begun) {
    unfinished = alone;
  } else {
    rl_insert_text(alone.c_str());
  }
  return 0;
}

// Every key readline reads comes through here: one that cannot go on with
// the character begun puts what was begun into the line before it acts.
int read_typed_key(FILE* stream) {
  const int key = rl_getc(stream);
  if (!unfinished.empty() && (key == EOF || (key & 0xC0) != 0x80)) {
    put_unfinished_in_line();
    rl_redisplay();
  }
  return key;
}

// Whether the entry `name` of `folder` is a folder, or a link to one.
bool is_folder(DIR* folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::fstatat(::dirfd(folder), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// The names (without ".bin") of the memory files in the folder that `typed`
// names up to its last "/", the current one by default, and the folders in
// it (with a "/" after them, so that Tab goes on inside), that start as
// `typed` does; each with that folder part in front, as typed. Hidden names
// are left out unless `typed` asks for them with its ".". Names are the file
// system's bytes, which are what is typed.
std::vector<std::string> memory_names_starting(std::string_view typed) {
  const std::size_t slash = typed.rfind('/');
  const std::string folder_part(
      slash == std::string_view::npos ? std::string_view() : typed.substr(0, slash + 1));
  const std::string_view start = typed.substr(folder_part.size());
  std::vector<std::string> names;
  DIR* folder = ::opendir(folder_part.empty() ? "." : folder_part.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (name[0] == '.' && !start.starts_with('.'))) continue;
    if (name.starts_with(start) && is_folder(folder, *entry)) {
      names.push_back(folder_part + std::string(name) + "/");
      continue;
    }
    if (name.size() <= memory_file_suffix.size() ||
        name.substr(name.size() - memory_file_suffix.size()) != memory_file_suffix) {
      continue;
    }
    const std::string_view base = name.substr(0, name.size() - memory_file_suffix.size());
    if (base.substr(0, start.size()) != start) continue;
    names.push_back(folder_part + std::string(base));
  }
  ::closedir(folder);
  return names;
}

char* next_memory_name(const char* text, int state) {
  static std::vector<std::string> names;
  static std::size_t next = 0;
  if (state == 0) {
    names = memory_names_starting(text);
    next = 0;
  }
  if (next == names.size()) return nullptr;
  return ::strdup(names[next++].c_str());
}

// Tab puts matches[0] into the line: where it holds a control character
// beyond what was typed, only the part before it, and the names are left to
// be listed (a single name becomes a list of one).
char** keep_controls_out_of_line(char** matches, std::size_t typed) {
  const std::size_t control = find_locale_control(matches[0], terminal_utf8, typed);
  if (control == std::string_view::npos) return matches;
  char* const before_control = ::strndup(matches[0], control);
  if (matches[1] != nullptr) {
    std::free(matches[0]);
    matches[0] = before_control;
    return matches;
  }
  auto* const list = static_cast<char**>(std::malloc(3 * sizeof(char*)));
  list[0] = before_control;
  list[1] = matches[0];
  list[2] = nullptr;
  std::free(matches);
  return list;
}

char** complete_memory_name(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // no file names of readline's own
  rl_completion_append_character = '\0';
  char** const matches = rl_completion_matches(text, next_memory_name);
  if (matches == nullptr) return nullptr;
  return keep_controls_out_of_line(matches, std::strlen(text));
}

// The columns `shown` takes on the terminal; it holds no control character.
int columns_of(std::string_view shown) {
  if (!terminal_utf8) return static_cast<int>(shown.size());
  int columns = 0;
  for (std::size_t at = 0; at < shown.size();) {
    char32_t code = 0;
    const std::size_t size = decode_utf8(shown, at, code);
    const int width = size == 0 ? 1 : ::wcwidth(static_cast<wchar_t>(code));
    columns += width < 0 ? 1 : width;
    at += size == 0 ? 1 : size;
  }
  return columns;
}

// Asks, as readline does before a long list, whether to show it.
bool show_all_of(int count) {
  rl_crlf();
  std::fprintf(rl_outstream, "Display all %d possibilities? (y or n)", count);
  std::fflush(rl_outstream);
  for (;;) {
    const int key = rl_read_key();
    if (key == 'y' || key == 'Y' || key == ' ') return true;
    if (key == 'n' || key == 'N' || key == '\x7F' || key == '\x07' || key < 0) return false;
    rl_ding();
  }
}

// The list of names Tab shows, laid out by readline, each name with its
// control characters escaped.
void show_memory_names(char** matches, int count, int) {
  if (rl_completion_query_items > 0 && count >= rl_completion_query_items &&
      !show_all_of(count)) {
    rl_crlf();
    rl_forced_update_display();
    return;
  }
  std::vector<std::string> shown(static_cast<std::size_t>(count) + 1);
  std::vector<char*> list;
  int widest = 0;
  for (int i = 0; i <= count; ++i) {
    std::string& name = shown[static_cast<std::size_t>(i)];
    escape_locale_controls(matches[i], terminal_utf8, name);
    if (i > 0) widest = std::max(widest, columns_of(name));
    list.push_back(name.data());
  }
  list.push_back(nullptr);
  rl_display_match_list(list.data(), count, widest);
  rl_forced_update_display();
}

void set_up_readline() {
  static bool done = false;
  if (done) return;
  done = true;
  rl_readline_name = "samtal";  // for "$if samtal" in ~/.inputrc
  rl_instream = stdin;
  rl_outstream = stdout;
  rl_change_environment = 0;  // leaves LINES and COLUMNS alone
  // Readline's own handlers stay for the whole read, so that a signal that
  // comes while the program waits for a key puts the terminal right too.
  rl_persistent_signal_handlers = 1;
  rl_attempted_completion_function = complete_memory_name;
  // A name is the whole line, spaces included: Tab completes all of it.
  rl_completer_word_break_characters = const_cast<char*>("");
  rl_completion_display_matches_hook = show_memory_names;
  rl_startup_hook = insert_offered_text;
  rl_getc_function = read_typed_key;
  // Reads ~/.inputrc and the terminal's entry in the terminal database.
  run_on_large_stack([] { rl_initialize(); });
  // Eight-bit bytes are characters, whatever the locale: under a codeset
  // other than UTF-8 the program's letters are ISO 8859-1 bytes.
  rl_variable_bind("input-meta", "on");
  rl_variable_bind("output-meta", "on");
  rl_variable_bind("convert-meta", "off");
  if (terminal_utf8) {
    for (int key = 0x80; key <= 0xFF; ++key) rl_bind_key(key, insert_typed_byte);
  }
  using_history();
  stifle_history(kept_lines);
}

// The signals readline catches while it has the terminal. While a line is
// read they are held back except inside the wait for a key, so that each
// one interrupts that wait: one that came between two waits would otherwise
// be noted by readline's handler and acted on only after the next key.
sigset_t readline_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGTSTP,
                           SIGTTIN, SIGTTOU, SIGWINCH}) {
    sigaddset(&set, signal);
  }
  return set;
}

// The terminal gives no more input: the read under way meets its end, as
// at Ctrl-D; whether the terminal has gone is told afterwards.
bool input_ended() {
  rl_callback_handler_remove();
  wait_state.ended = true;
  return true;
}

// A signal has come that ends the read: Ctrl-C, or a noted SIGHUP or
// SIGTERM.
bool read_to_end() {
  return was_noted(SIGINT) || first_noted({SIGHUP, SIGTERM}) != 0;
}

// Waits for the line handler, feeding readline a key at a time; false when
// a signal that ends the read came first. Readline's signals (`held`) are
// held back on entry; `open` is the mask that lets them in.
bool wait_for_line(const sigset_t& held, const sigset_t& open) {
  const int fd = fileno(rl_instream);
  while (!wait_state.done) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &open);
    if (ready < 0) {
      if (errno != EINTR) return input_ended();
      const int signal = rl_pending_signal();
      // Readline's handling, then ours for SIGINT: readline raises the
      // signal again for the handler it found, so it must get through.
      ::sigprocmask(SIG_SETMASK, &open, nullptr);
      rl_check_signals();
      ::sigprocmask(SIG_BLOCK, &held, nullptr);
      if (signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU) {
        // Stopped and continued: the shell has written since, and the
        // cursor is at the start of a line, so the prompt and the line typed
        // so far are drawn again there.
        std::fputs("\r", rl_outstream);
        rl_on_new_line();
        rl_redisplay();
      }
    } else if ((p.revents & POLLIN) != 0) {
      rl_callback_read_char();
    } else if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      return input_ended();
    }
    if (read_to_end() && !wait_state.done) {
      rl_callback_handler_remove();
      return false;
    }
  }
  return true;
}

// Only the lines of the conversation are kept, and only they are recalled.
void remember(const std::string& line) {
  if (line.empty()) return;
  const HIST_ENTRY* last = history_get(history_base + history_length - 1);
  if (history_length > 0 && last != nullptr && line == last->line) return;
  add_history(line.c_str());
}

}  // namespace

terminal_read read_at_terminal(console_terminal& t, console_output& shown,
                               terminal_entry entry, std::string_view offered,
                               std::string& bytes) {
  terminal_utf8 = t.utf8;
  set_up_readline();

  std::string& pending = shown.pending;
  const std::size_t feed = pending.rfind('\n');
  const std::size_t cut = feed == std::string::npos ? 0 : feed + 1;
  t.prompt = pending.substr(cut);
  pending.resize(cut);
  flush_output(shown);
  const std::string prompt = typed_of_latin1(t.prompt);
  offered_text = offered;

  const bool name = entry == terminal_entry::word ||
                    entry == terminal_entry::conversation_save_name;
  rl_bind_key('\t', name ? rl_complete : rl_insert);
  rl_command_func_t* const ctrl_d = rl_function_of_keyseq("\x04", nullptr, nullptr);
  if (!offered.empty()) rl_bind_key('\x04', end_or_delete);
  HISTORY_STATE* conversation = nullptr;
  if (entry != terminal_entry::line) {
    conversation = history_get_history_state();
    HISTORY_STATE none{};
    history_set_history_state(&none);
  }

  // SIGINT is noted while the line is read, unless it is ignored.
  struct sigaction before {};
  const bool catching = start_noting(SIGINT, before);

  const sigset_t held = readline_signals();
  sigset_t open;
  ::sigprocmask(SIG_BLOCK, &held, &open);
  wait_state = line_wait();
  unfinished.clear();
  rl_callback_handler_install(prompt.c_str(), take_line);
  const bool got = wait_for_line(held, open);
  ::sigprocmask(SIG_SETMASK, &open, nullptr);

  if (!offered.empty()) {
    if (ctrl_d != nullptr) {
      rl_bind_key('\x04', ctrl_d);
    } else {
      rl_unbind_key('\x04');
    }
  }
  if (catching) stop_noting(SIGINT, before);
  if (conversation != nullptr) {
    history_set_history_state(conversation);
    std::free(conversation);
  }

  if (!got) {
    t.line_open = true;  // the cursor is left in the line, after any "^C"
    if (first_noted({SIGHUP, SIGTERM}) != 0) return terminal_read::signalled;
    take_noted(SIGINT);
    if (entry == terminal_entry::number || entry == terminal_entry::word) {
      shown.pending += '\n';
      flush_output(shown);
      ::raise(SIGINT);  // the program ends here, as it would without readline
    }
    return terminal_read::interrupted;
  }
  if (wait_state.ended && hung_up(fileno(rl_instream))) return terminal_read::gone;
  if (wait_state.ended) {
    // Leaving bracketed-paste mode at the end of the input, readline ends
    // the line; otherwise, and always after Ctrl-D on a line with text, the
    // cursor is left in the prompt's line.
    const char* paste = rl_variable_value("enable-bracketed-paste");
    const bool line_ended = paste != nullptr && std::strcmp(paste, "on") == 0;
    t.line_open = wait_state.ended_by_key || (!prompt.empty() && !line_ended);
    return terminal_read::ended;
  }
  t.line_open = false;  // readline has ended the line
  if (entry == terminal_entry::line) remember(wait_state.line);
  bytes = wait_state.line;
  bytes += '\n';
  return terminal_read::line;
}

}  // namespace samtal
