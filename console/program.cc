#include "console/program.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "console/conversation.h"
#include "console/conversation_output.h"
#include "console/failure_reason.h"
#include "console/memory_messages.h"
#include "console/memory_notes.h"
#include "console/rescue_files.h"
#include "console/rescue_save.h"
#include "memory_file/memory_load.h"
#include "memory_file/memory_name.h"
#include "posix/disk.h"
#include "posix/file_io.h"
#include "posix/folder_names.h"
#include "posix/memory_mark.h"
#include "posix/noted_signals.h"
#include "saving/memory_save.h"
#include "store/node.h"
#include "text/closest_name.h"
#include "text/control_escape.h"
#include "text/locale_encoding.h"

namespace samtal {

namespace {

constexpr const char menu_text[] =
    "\nVad vill du g\xF6ra?\n1.\xD6ppna fil\n2.Prata\n3.Spara\n4.Avsluta\n:";
constexpr const char load_prompt[] = "Vad heter filen (ingen \xE4ndelse)? :";
constexpr const char save_prompt[] =
    "\nVart vill du spara? Skriv filnamn utan \xE4ndelse:";
constexpr const char invalid_choice[] = "Ogiltigt val!\n";
constexpr const char goodbye[] = "Hej d\xE5!";
constexpr const char nothing_saved[] =
    "(Inget \xE4r sparat. Skriv ett namn, eller tryck Ctrl-D en g\xE5ng till "
    "f\xF6r att sluta utan att spara.)";

enum class menu_choice { load = 1, talk = 2, save = 3, quit = 4 };

// A memory file this run has loaded or saved, as it was then, and the
// descriptor that holds this program's mark on it (posix/memory_mark.h; -1
// for none).
struct known_file {
  std::string path;
  struct stat file {};
  int mark = -1;
};

// What a run knows of its memory: its names, all without ".bin", and the
// files it was read from and written to.
struct run_memory {
  std::string typed;  // the name buffer, reused for every file name
  // The memory's name: the latest of the name given at start (whether its
  // file was there or not), a name whose load opened a file and a name
  // saved under.
  std::string current;
  // The permission bits of the files the memory was read from, joined with
  // &: every file a save or the rescue creates is as private as the most
  // private of them (any_mode: read from none).
  mode_t mode = any_mode;
  std::vector<known_file> files;  // every file loaded or saved, the latest last
};

bool same_contents(const struct stat& a, const struct stat& b) {
  return same_file(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

const known_file* known_as(const run_memory& names, const struct stat& file) {
  for (const known_file& known : names.files) {
    if (same_file(known.file, file)) return &known;
  }
  return nullptr;
}

// The file `path` is this run's now, as `file`: it is marked, and what was
// known of the path before is dropped, its mark with it.
void know(run_memory& names, const std::string& path, const struct stat& file) {
  std::erase_if(names.files, [&](const known_file& known) {
    if (known.path != path) return false;
    if (known.mark >= 0) current_disk().close(known.mark);
    return true;
  });
  names.files.push_back({path, file, mark_memory_file(path, file)});
}

// A note beside a load's or a save's messages (in the locale's encoding): at
// a terminal on the next line, in parentheses; otherwise on standard error.
void tell_note(console& c, const std::string& note) {
  if (c.out.terminal != nullptr) {
    c.out.pending += '\n';
    show_in_locale_encoding(c.out, "(" + note + ")");
  } else if (c.errors_fd >= 0) {
    write_all(c.errors_fd, "samtal: " + note + "\n");
  }
}

// Why the file `path` could not be used: at a terminal on the next line, in
// parentheses; otherwise on standard error, with the program's name and the
// file's, so that the console's own bytes stay as they are.
void tell_reason(console& c, int error, const std::string& path, file_use use) {
  const std::string reason = failure_reason(error, path, use);
  if (c.out.terminal != nullptr) {
    tell_note(c, reason);
  } else if (c.errors_fd >= 0) {
    std::string line = "samtal: ";
    escape_locale_controls(path, locale_is_utf8(), line);
    write_all(c.errors_fd, line + ": " + reason + "\n");
  }
}

void load_typed(console& c, run_memory& names) {
  const memory_loaded loaded = load_memory(names.typed);
  tell_loaded(loaded, c.out.pending);
  if (!loaded.opened) {
    tell_reason(c, loaded.open_error, loaded.path, file_use::reading);
    return;
  }
  // A read that fails ends the load: what was read before it is kept, and
  // the user is told why the rest is not.
  if (loaded.contents.read_failed) {
    tell_reason(c, loaded.contents.read_error, loaded.path, file_use::reading);
  }
  names.current = names.typed;
  if (!S_ISREG(loaded.file.st_mode)) return;
  names.mode &= loaded.file.st_mode & 0777;
  if (known_as(names, loaded.file) != nullptr) {
    tell_note(c, loaded_twice_note(loaded.path));
    return;
  }
  know(names, loaded.path, loaded.file);
  const int mark = names.files.back().mark;
  if (mark >= 0 && marked_elsewhere(mark)) tell_note(c, loaded_elsewhere_note(loaded.path));
}

// Whether the file at `path` is no longer as this run last loaded or saved
// it there: another program has saved over it since.
bool changed_since_known(const run_memory& names, const std::string& path) {
  struct stat now;
  if (current_disk().stat(path.c_str(), &now) != 0) return false;
  for (const known_file& known : names.files) {
    if (known.path == path) return !same_contents(known.file, now);
  }
  return false;
}

bool save_typed(console& c, run_memory& names) {
  const bool changed = changed_since_known(names, memory_file_path(names.typed));
  const memory_saved saved = save_memory(names.typed, names.mode);
  tell_saved(saved, c.out.pending);
  if (!saved.written.whole) {
    tell_reason(c, saved.written.error, saved.path, file_use::writing);
    return false;
  }
  struct stat file;
  if (current_disk().stat(saved.path.c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
    know(names, saved.path, file);
  }
  if (changed) tell_note(c, changed_since_note(saved.path));
  names.current = names.typed;
  return true;
}

// A name given at start whose file is not there: a new memory begins, which
// a save will write there, unless its folder is missing too; the memory
// file of that folder whose name is closest to the one given, if one is
// close, is named as the one perhaps meant (text/closest_name.h). At a terminal a line of its
// own, otherwise on standard error.
void tell_new_memory(console& c, const std::string& name) {
  const std::string path = memory_file_path(name);
  std::string text = quoted_name(path, locale_is_utf8()) +
                     in_locale_encoding(" finns inte: ett nytt, tomt minne b\xF6rjar");
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  struct stat st;
  if (!folder.empty() && current_disk().stat(folder.c_str(), &st) != 0) {
    text += in_locale_encoding(", men ") +
            failure_reason(errno, path, file_use::writing) +
            in_locale_encoding(", s\xE5 det g\xE5r inte att spara d\xE4r.");
  } else {
    text += in_locale_encoding(", som sparas d\xE4r.");
    // Rescue files are told of on their own (rescue_files.h).
    std::vector<std::string> memories = names_with_suffix(folder, memory_file_suffix);
    std::erase_if(memories, [](const std::string& memory) {
      return memory.find(rescue_ending) != std::string::npos;
    });
    const std::string meant = closest_name(name.substr(folder.size()), memories);
    if (!meant.empty()) {
      text += in_locale_encoding(" Menade du ");
      escape_locale_controls(folder + meant, locale_is_utf8(), text);
      text += '?';
    }
  }
  if (c.out.terminal != nullptr) {
    show_in_locale_encoding(c.out, text + "\n");
  } else if (c.errors_fd >= 0) {
    write_all(c.errors_fd, "samtal: " + text + "\n");
  }
}

// The memory named at start is loaded as menu choice 1 loads one, without
// the prompt. A name whose file does not exist names a new, empty memory.
void load_named_at_start(console& c, run_memory& names, const std::string& name) {
  if (name.empty()) return;
  names.current = name;
  struct stat st;
  if (current_disk().stat(memory_file_path(name).c_str(), &st) != 0 && errno == ENOENT) {
    tell_new_memory(c, name);
    return;
  }
  names.typed = name;
  load_typed(c, names);
}

// Shows the menu until the user chooses to talk (true) or to quit, or the
// input ends (false).
bool run_menu(console& c, run_memory& names) {
  for (;;) {
    c.out.pending += menu_text;
    int number = 0;
    const number_read read = read_number(c.in, number);
    if (read == number_read::ended) return false;
    if (read == number_read::not_a_number) {
      c.out.pending += invalid_choice;
      continue;
    }
    switch (static_cast<menu_choice>(number)) {
      case menu_choice::load:
        c.out.pending += load_prompt;
        if (read_name(c.in, names.typed)) load_typed(c, names);
        break;
      case menu_choice::talk:
        return true;
      case menu_choice::save:
        c.out.pending += save_prompt;
        if (read_name(c.in, names.typed, terminal_entry::word, names.current)) {
          save_typed(c, names);
        }
        break;
      case menu_choice::quit:
        return false;
      default:
        c.out.pending += invalid_choice;
        break;
    }
  }
}

// The user opens the first exchange; after an exchange that ends with no
// reply known, the other side opens the next.
void converse(console& c) {
  int outcome = listen(c, &memory_root, opens_exchange);
  while (outcome == no_reply_known) {
    outcome = respond(c, &memory_root, from_first_list);
    if (outcome == no_reply_known) outcome = listen(c, &memory_root, opens_exchange);
  }
}

// From the start of a conversation to the end of the program, SIGHUP and
// SIGTERM are noted, and at a full terminal SIGINT (Ctrl-C) too, so that
// each is acted on at the next read: Ctrl-C ends the conversation as the quit
// word does, whenever it comes, and the other two end the program once what
// the conversation taught is saved.
constexpr int conversation_signals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int conversation_signal_count =
    sizeof conversation_signals / sizeof conversation_signals[0];

struct signal_actions {
  bool noted[conversation_signal_count] = {};
  struct sigaction before[conversation_signal_count] {};
};

void note_conversation_signals(signal_actions& actions, bool at_full_terminal) {
  for (int i = 0; i < conversation_signal_count; ++i) {
    if (conversation_signals[i] == SIGINT && !at_full_terminal) continue;
    actions.noted[i] = start_noting(conversation_signals[i], actions.before[i]);
  }
}

void stop_noting_conversation_signals(const signal_actions& actions) {
  for (int i = 0; i < conversation_signal_count; ++i) {
    if (actions.noted[i]) stop_noting(conversation_signals[i], actions.before[i]);
  }
}

// The signals a save after the conversation holds back: one that comes
// while the memory is written is acted on once it is (and does not cut the
// save short, as it would from the menu).
held_signals hold_conversation_signals() {
  return hold_signals({SIGHUP, SIGTERM, SIGINT});
}

// The program is to end without asking for more: its terminal has gone, or
// a SIGHUP or SIGTERM came.
bool must_end(const console& c) {
  return c.in.ended == input_end::signalled || c.in.ended == input_end::terminal_gone;
}

// After the conversation the memory is saved; true once it is. A name under
// which the save fails is asked for again, so that what the conversation
// taught is not lost to a mistyped name or a folder that cannot be written;
// the end of the input ends the asking, and nothing is saved. At a terminal
// no single key throws the conversation away: the first Ctrl-D or Ctrl-C
// says that nothing is saved and asks again, a Ctrl-D after that ends the
// asking, and a Ctrl-C after that asks again.
bool save_after_conversation(console& c, run_memory& names) {
  const std::string_view prompt_line = std::string_view(save_prompt).substr(1);
  bool warned = false;  // told that nothing is saved, since the last name
  c.out.pending += save_prompt;
  for (;;) {
    if (read_name(c.in, names.typed, terminal_entry::conversation_save_name,
                  names.current)) {
      const held_signals held = hold_conversation_signals();
      const bool saved = save_typed(c, names);
      release_signals(held);
      if (saved) return true;
      warned = false;
      c.out.pending += save_prompt;
    } else if (must_end(c)) {
      return false;  // nothing more can be asked: the memory is rescued
    } else if (c.in.terminal == nullptr) {
      return false;  // the end of a pipe or a file
    } else if (!warned) {
      end_open_line(c.out);
      c.out.pending += nothing_saved;
      c.out.pending += save_prompt;
      warned = true;
    } else if (c.in.ended == input_end::interrupted) {
      end_open_line(c.out);
      c.out.pending += prompt_line;
    } else {
      return false;  // Ctrl-D once more
    }
  }
}

// The conversation and the save after it; the exit status. Where the
// program has to end before the memory is saved, it is saved to a rescue
// file first; then the program ends by the signal that came, or with status
// 1 after a terminal that went away without one.
int talk_and_save(console& c, run_memory& names) {
  show_conversation_hint(c.out);
  converse(c);
  const bool saved = !must_end(c) && save_after_conversation(c, names);
  std::string said;  // what standard error is to say
  if (!saved && must_end(c)) {
    const held_signals held = hold_conversation_signals();
    rescue_memory(names.current, names.mode, said);
    release_signals(held);
  }
  const int signal = first_noted({SIGHUP, SIGTERM});
  if (signal == 0 && !must_end(c)) {
    end_open_line(c.out);
    c.out.pending += goodbye;
    return 0;
  }
  end_last_line(c.out);
  write_all(2, said);
  if (signal != 0) end_by_signal(signal);
  return 1;
}

}  // namespace

// Rescue files waiting for the memory named at start (or for the memory of
// a run without a name) are told of before the first menu: at a terminal,
// and on standard error where a name was given.
void tell_rescue_files(console& c, const std::string& name) {
  if (c.out.terminal == nullptr && (name.empty() || c.errors_fd < 0)) return;
  const std::vector<rescue_file> files = rescue_files_of(name);
  if (files.empty()) return;
  const std::string paragraph = rescue_files_paragraph(files, name);
  if (c.out.terminal != nullptr) {
    show_in_locale_encoding(c.out, paragraph);
  } else {
    write_all(c.errors_fd, "samtal: " + paragraph);
  }
}

int run_program(console& c, const std::string& memory_name) {
  run_memory names;
  tell_rescue_files(c, memory_name);
  load_named_at_start(c, names, memory_name);
  int status = 0;
  if (run_menu(c, names)) {
    signal_actions actions;
    note_conversation_signals(actions, c.in.terminal != nullptr);
    status = talk_and_save(c, names);
    stop_noting_conversation_signals(actions);
  }
  flush_output(c.out);
  for (const known_file& known : names.files) {
    if (known.mark >= 0) current_disk().close(known.mark);
  }
  return status;
}

}  // namespace samtal
