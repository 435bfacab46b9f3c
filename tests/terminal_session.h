// The real program at a real terminal: a pseudo-terminal whose other end the
// test holds, the program's controlling terminal, as at a user's. Each
// session runs in the folder the test gives, with that folder as its home
// (no ~/.inputrc unless the test writes one), TERM=xterm and the locale the
// test names.
#ifndef SAMTAL_TESTS_TERMINAL_SESSION_H
#define SAMTAL_TESTS_TERMINAL_SESSION_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal::testing {

struct terminal_session {
  int fd = -1;            // the test's end of the terminal
  pid_t child = -1;
  std::string screen;     // everything the terminal has been sent
  std::size_t seen = 0;   // how much of it earlier checks have passed

  terminal_session() = default;
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;
  ~terminal_session();

  // Waits until `text` arrives after what was seen, and moves past it;
  // false, with a test failure, if it never does. The wait is long: it only
  // keeps a broken program from hanging the test.
  bool shows(const std::string& text);

  // Reads what has come within `wait_ms`; false once the program has
  // closed the terminal.
  bool read_more(int wait_ms);

  void type(const std::string& keys);

  // The program's wait status once it has ended, everything it wrote read.
  int ended();

  // Closes the test's end, as a terminal window is closed, and returns the
  // program's wait status once it has ended.
  int hang_up();
};

// How a session starts the program.
struct program_start {
  std::string program = SAMTAL_PROGRAM;  // or SAMTAL_MINNE_PROGRAM
  std::string lang = "C.UTF-8";
  std::vector<std::string> settings;   // further "NAME=value"
  std::vector<std::string> arguments;  // after the program's name
  int ignored_signal = 0;              // started ignoring it, as under nohup
  // A file for standard input in place of the terminal (standard output and
  // standard error stay the terminal).
  std::string input_file;
  // The folder the program runs in, when not the session's folder.
  std::string working_folder;
};

// Starts the program `how` names at a terminal in `folder`.
void start(terminal_session& t, const temp_folder& folder, const program_start& how);

// Starts samtal at a terminal in `folder`, under LANG=`lang` and the further
// `settings` ("NAME=value"), with `arguments` after its name.
void start(terminal_session& t, const temp_folder& folder, const char* lang,
           const std::vector<std::string>& settings = {},
           const std::vector<std::string>& arguments = {});

// Waits for the menu, chooses 2 and waits for the conversation's first
// prompt, the texts as a UTF-8 terminal shows them; false, with a test
// failure, if one never comes.
bool begin_conversation(terminal_session& t);

// What the program says at a UTF-8 terminal, before the first menu, of a
// name given at start whose file `path` is not there (in a folder that is).
std::string new_memory_shown(const std::string& path);

bool exited_with(int status, int code);
bool ended_by(int status, int signal);

// Where the screen is compared whole: a ~/.inputrc that turns bracketed
// paste off, so that the screen holds only what the program writes and the
// line editor's echo of what is typed.
void use_plain_line_editor(const temp_folder& folder);

// One step of a session whose screen is compared whole: the keys typed, and
// what the screen shows after them, up to the next prompt.
struct step {
  std::string keys;
  std::string screen;
};

// Types each step's keys once the screen before them is shown, and returns
// the whole screen the steps make. Each step's screen ends with a prompt
// the line editor draws once it has the terminal: a key typed before it
// waits would meet the terminal's own line discipline, which echoes it.
std::string run_steps(terminal_session& t, const std::vector<step>& steps);

}  // namespace samtal::testing

#endif
