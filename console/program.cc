#include "console/program.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "console/conversation.h"
#include "console/conversation_output.h"
#include "memory_file/memory_file.h"
#include "store/node.h"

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

// The names of a run, all without ".bin".
struct memory_names {
  std::string typed;  // the name buffer, reused for every file name
  // The memory's name: the latest of the name given at start (whether its
  // file was there or not), a name whose load opened a file and a name
  // saved under.
  std::string current;
};

void load_typed(console& c, memory_names& names) {
  const std::string name = names.typed;
  if (load_memory(names.typed, c.out.pending) == 1) names.current = name;
}

bool save_typed(console& c, memory_names& names) {
  const std::string name = names.typed;
  if (save_memory(names.typed, c.out.pending) != 1) return false;
  names.current = name;
  return true;
}

// The memory named at start is loaded as menu choice 1 loads one, without
// the prompt. A name whose file does not exist names a new, empty memory,
// and nothing is said of it.
void load_named_at_start(console& c, memory_names& names, const std::string& name) {
  if (name.empty()) return;
  names.current = name;
  const std::string file = name + std::string(memory_file_suffix);
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 && errno == ENOENT) return;
  names.typed = name;
  load_memory(names.typed, c.out.pending);
}

// Shows the menu until the user chooses to talk (true) or to quit, or the
// input ends (false).
bool run_menu(console& c, memory_names& names) {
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
        if (read_word(c.in, names.typed)) load_typed(c, names);
        break;
      case menu_choice::talk:
        return true;
      case menu_choice::save:
        c.out.pending += save_prompt;
        if (read_word(c.in, names.typed, terminal_entry::word, names.current)) {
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
  int outcome = listen(c, &memory_root, 'o');
  while (outcome == no_reply_known) {
    outcome = respond(c, &memory_root, 'f');
    if (outcome == no_reply_known) outcome = listen(c, &memory_root, 'o');
  }
}

// After the conversation the memory is saved. A name under which the save
// fails is asked for again, so that what the conversation taught is not lost
// to a mistyped name or a folder that cannot be written; the end of the
// input ends the asking, and nothing is saved. At a terminal no single key
// throws the conversation away: the first Ctrl-D or Ctrl-C says that nothing
// is saved and asks again, a Ctrl-D after that ends the asking, and a
// Ctrl-C after that asks again.
void save_after_conversation(console& c, memory_names& names) {
  const std::string_view prompt_line = std::string_view(save_prompt).substr(1);
  bool warned = false;  // told that nothing is saved, since the last name
  c.out.pending += save_prompt;
  for (;;) {
    if (read_word(c.in, names.typed, terminal_entry::conversation_save_name,
                  names.current)) {
      if (save_typed(c, names)) return;
      warned = false;
      c.out.pending += save_prompt;
    } else if (c.in.ended == input_end::terminal_gone) {
      return;  // the terminal gives no more input: nothing can be asked
    } else if (c.in.terminal == nullptr) {
      return;  // the end of a pipe or a file
    } else if (!warned) {
      end_open_line(c.out);
      c.out.pending += nothing_saved;
      c.out.pending += save_prompt;
      warned = true;
    } else if (c.in.ended == input_end::interrupted) {
      end_open_line(c.out);
      c.out.pending += prompt_line;
    } else {
      return;  // Ctrl-D once more
    }
  }
}

}  // namespace

int run_program(console& c, const std::string& memory_name) {
  memory_names names;
  load_named_at_start(c, names, memory_name);
  if (run_menu(c, names)) {
    show_conversation_hint(c.out);
    converse(c);
    save_after_conversation(c, names);
    end_open_line(c.out);
    c.out.pending += goodbye;
  }
  flush_output(c.out);
  return 0;
}

}  // namespace samtal
