#include "console/terminal_input.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
// readline.h needs stdio's FILE declared first.
#include <cstdio>
#include <readline/history.h>
#include <readline/readline.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "memory_file/memory_file.h"
#include "posix/large_stack.h"
#include "text/latin1.h"

namespace samtal {

namespace {

constexpr int kept_lines = 1000;

volatile std::sig_atomic_t interrupted = 0;

void note_interrupt(int) { interrupted = 1; }

// What the line handler hands back; readline's callbacks take no argument
// of the caller's.
struct line_wait {
  bool done = false;
  bool ended = false;         // the end of the input
  bool ended_by_key = false;  // Ctrl-D at the end of a line with an offer
  bool gone = false;          // the terminal gives no more input
  std::string line;  // as typed, in the locale's encoding
};
line_wait wait_state;
// What stands typed when the read starts, in the locale's encoding.
std::string offered_text;
// The terminal's codeset is UTF-8; kept here for the completion too, whose
// callbacks take no argument of the caller's.
bool terminal_utf8 = false;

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

// What is typed, and what readline shows, is in the locale's encoding; the
// program, its memory and the memory files' names are ISO 8859-1.
std::string latin1_of_typed(std::string_view typed) {
  if (!terminal_utf8) return std::string(typed);
  std::string latin1;
  append_latin1_transliterated(typed, latin1);
  return latin1;
}

std::string typed_of_latin1(std::string_view latin1) {
  return terminal_utf8 ? utf8_of_latin1(latin1) : std::string(latin1);
}

// The names (without ".bin") of the memory files in the folder that `text`
// names up to its last "/", the current one by default, that start as
// `text` does; each with that folder part in front, as typed.
std::vector<std::string> memory_names_starting(std::string_view text) {
  const std::string typed = latin1_of_typed(text);
  const std::size_t slash = typed.rfind('/');
  const std::string folder_part =
      slash == std::string::npos ? "" : typed.substr(0, slash + 1);
  const std::string start = typed.substr(folder_part.size());
  std::vector<std::string> names;
  DIR* folder = ::opendir(folder_part.empty() ? "." : folder_part.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= memory_file_suffix.size() ||
        name.substr(name.size() - memory_file_suffix.size()) != memory_file_suffix) {
      continue;
    }
    const std::string_view base = name.substr(0, name.size() - memory_file_suffix.size());
    if (base.substr(0, start.size()) != start) continue;
    names.push_back(typed_of_latin1(folder_part + std::string(base)));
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

char** complete_memory_name(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // no file names of readline's own
  rl_completion_append_character = '\0';
  return rl_completion_matches(text, next_memory_name);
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
  rl_startup_hook = insert_offered_text;
  // Reads ~/.inputrc and the terminal's entry in the terminal database.
  run_on_large_stack([] { rl_initialize(); });
  // Eight-bit bytes are characters, whatever the locale: under a codeset
  // other than UTF-8 the program's letters are ISO 8859-1 bytes.
  rl_variable_bind("input-meta", "on");
  rl_variable_bind("output-meta", "on");
  rl_variable_bind("convert-meta", "off");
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

// The terminal gives no more input: the read under way meets its end.
bool input_gone() {
  rl_callback_handler_remove();
  wait_state.ended = true;
  wait_state.gone = true;
  return true;
}

// Readline hands back the end of the input for a terminal that has hung up
// or fails as it does for Ctrl-D; the terminal itself tells them apart.
bool terminal_gone(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Waits for the line handler, feeding readline a key at a time; false when
// Ctrl-C came first. Readline's signals (`held`) are held back on entry;
// `open` is the mask that lets them in.
bool wait_for_line(const sigset_t& held, const sigset_t& open) {
  const int fd = fileno(rl_instream);
  while (!wait_state.done) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &open);
    if (ready < 0) {
      if (errno != EINTR) return input_gone();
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
      return input_gone();
    }
    if (interrupted && !wait_state.done) {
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
  set_up_readline();
  terminal_utf8 = t.utf8;

  std::string& pending = shown.pending;
  const std::size_t feed = pending.rfind('\n');
  const std::size_t cut = feed == std::string::npos ? 0 : feed + 1;
  t.prompt = pending.substr(cut);
  pending.resize(cut);
  flush_output(shown);
  const std::string prompt = typed_of_latin1(t.prompt);
  offered_text = typed_of_latin1(offered);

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

  // SIGINT is caught while the line is read, unless it is ignored.
  struct sigaction catcher {};
  catcher.sa_handler = note_interrupt;
  sigemptyset(&catcher.sa_mask);
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  const bool catching = before.sa_handler != SIG_IGN;
  if (catching) ::sigaction(SIGINT, &catcher, nullptr);
  interrupted = 0;

  const sigset_t held = readline_signals();
  sigset_t open;
  ::sigprocmask(SIG_BLOCK, &held, &open);
  wait_state = line_wait();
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
  if (catching) ::sigaction(SIGINT, &before, nullptr);
  if (conversation != nullptr) {
    history_set_history_state(conversation);
    std::free(conversation);
  }

  if (!got) {
    t.line_open = true;  // readline has echoed "^C" after what was typed
    if (entry == terminal_entry::number || entry == terminal_entry::word) {
      shown.pending += '\n';
      flush_output(shown);
      ::raise(SIGINT);  // the program ends here, as it would without readline
    }
    return terminal_read::interrupted;
  }
  if (wait_state.gone || (wait_state.ended && terminal_gone(fileno(rl_instream)))) {
    return terminal_read::gone;
  }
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
  bytes = latin1_of_typed(wait_state.line);
  bytes += '\n';
  return terminal_read::line;
}

}  // namespace samtal
