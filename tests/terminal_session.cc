/*
 * Runs a program in a child process on a pseudo-terminal and plays the person typing at it. After
 * start, a test alternates type, which writes keys, with shows, which reads output into screen
 * until an expected text turns up. The search begins at seen, so texts must be asked for in the
 * order they appear. ended or hang_up then collects the wait status, and the destructor kills a
 * child not yet collected.
 */
#include "tests/terminal_session.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "tests/run_program.h"

namespace samtal::testing {

namespace {

constexpr auto longest_wait = std::chrono::seconds(20);

// The program's wait status, waited for; -1, with a test failure, if it
// never ends.
int wait_for(pid_t& child) {
  const auto give_up = std::chrono::steady_clock::now() + longest_wait;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the program did not end";
      return -1;
    }
    ::usleep(10'000);
  }
  // Cleared through the reference, so the destructor can't signal a process number the system may
  // have given away again.
  child = -1;
  return status;
}

}  // namespace

terminal_session::~terminal_session() {
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  if (fd >= 0) ::close(fd);
}

bool terminal_session::shows(const std::string& text) {
  const auto give_up = std::chrono::steady_clock::now() + longest_wait;
  for (;;) {
    const std::size_t at = screen.find(text, seen);
    if (at != std::string::npos) {
      // Moving past the match means a prompt such as ":" asked for twice must be shown twice.
      seen = at + text.size();
      return true;
    }
    if (std::chrono::steady_clock::now() > give_up || !read_more(100)) {
      ADD_FAILURE() << "never shown: " << ::testing::PrintToString(text)
                    << "\nafter: " << ::testing::PrintToString(screen.substr(seen));
      return false;
    }
  }
}

bool terminal_session::read_more(int wait_ms) {
  pollfd p{fd, POLLIN, 0};
  // A quiet interval also returns true: false means the terminal gave an end or an error, so
  // callers keep their own deadline.
  if (::poll(&p, 1, wait_ms) <= 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  screen.append(buffer, static_cast<std::size_t>(n));
  return true;
}

void terminal_session::type(const std::string& keys) {
  ASSERT_EQ(::write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

int terminal_session::ended() {
  const auto give_up = std::chrono::steady_clock::now() + longest_wait;
  // Output is drained before waiting, since a program blocked on a full terminal buffer would
  // never exit.
  while (read_more(100)) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the program did not close the terminal";
      return -1;
    }
  }
  return wait_for(child);
}

int terminal_session::hang_up() {
  ::close(fd);
  fd = -1;
  return wait_for(child);
}

void start(terminal_session& t, const temp_folder& folder, const program_start& how) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  t.child = ::forkpty(&t.fd, nullptr, nullptr, &size);
  ASSERT_GE(t.child, 0);
  // The child must leave this branch by execv or _exit, or a second copy of the tests would run
  // on.
  if (t.child == 0) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANGUAGE", "NO_COLOR", "INPUTRC"}) {
      ::unsetenv(name);
    }
    ::setenv("LANG", how.lang.c_str(), 1);
    ::setenv("TERM", "xterm", 1);
    ::setenv("HOME", folder.path.c_str(), 1);
    set_variables(how.settings);
    // Ignored signals stay ignored across exec, so whatever the test runner inherited is reset
    // here.
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
      std::signal(s, s == how.ignored_signal ? SIG_IGN : SIG_DFL);
    }
    const std::string& working = how.working_folder.empty() ? folder.path : how.working_folder;
    if (::chdir(working.c_str()) != 0) ::_exit(127);
    if (!how.input_file.empty()) {
      const int input = ::open(how.input_file.c_str(), O_RDONLY);
      // Only standard input is replaced; output and errors still reach the terminal.
      if (input < 0 || ::dup2(input, 0) != 0) ::_exit(127);
      ::close(input);
    }
    // "/a/b" gives "b"; without a slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = how.program.substr(how.program.rfind('/') + 1);
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const std::string& argument : how.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(how.program.c_str(), argv.data());
    ::_exit(127);
  }
}

void start(terminal_session& t, const temp_folder& folder, const char* lang,
           const std::vector<std::string>& settings,
           const std::vector<std::string>& arguments) {
  program_start how;
  how.lang = lang;
  how.settings = settings;
  how.arguments = arguments;
  start(t, folder, how);
}

bool begin_conversation(terminal_session& t) {
  if (!t.shows("4.Avsluta\r\n") || !t.shows(":")) return false;
  t.type("2\r");
  return t.shows("(Skriv avsluta f\xC3\xB6r att sluta prata.)\r\n") && t.shows(">");
}

std::string new_memory_shown(const std::string& path) {
  return "\"" + path + "\" finns inte: ett nytt, tomt minne b\xC3\xB6rjar, som sparas d\xC3\xA4r.\r\n";
}

// The -1 of a wait given up on counts as neither an exit nor a signal, so this and ended_by are
// both false.
bool exited_with(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool ended_by(int status, int signal) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Call before start: readline reads this file from HOME as it starts, and bracketed paste would
// mix escape sequences into the expected text.
void use_plain_line_editor(const temp_folder& folder) {
  write_file(folder / ".inputrc", "set enable-bracketed-paste off\n");
}

// Returns the expected texts matched, not everything shown, and so falls short from the first step
// that fails.
std::string run_steps(terminal_session& t, const std::vector<step>& steps) {
  std::string screen;
  for (const step& s : steps) {
    if (!s.keys.empty()) t.type(s.keys);
    if (!t.shows(s.screen)) break;
    screen += s.screen;
  }
  return screen;
}

}  // namespace samtal::testing
