// The program at a real terminal (a pseudo-terminal): every prompt is shown
// before the program waits, and Ctrl-D ends only the read that meets it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/test_memory.h"

namespace samtal {
namespace {

struct terminal_session {
  int fd = -1;
  pid_t child = -1;
  std::string screen;  // everything the terminal has shown

  // Reads until the screen ends with `text`; false if it never does.
  // The wait is long: it only keeps a broken program from hanging the test.
  bool shows(const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen.size() < text.size() ||
           screen.compare(screen.size() - text.size(), text.size(), text) != 0) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(::write(fd, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }
};

TEST(terminal, prompts_show_before_the_program_waits) {
  testing::temp_folder folder;
  terminal_session t;
  t.child = ::forkpty(&t.fd, nullptr, nullptr, nullptr);
  ASSERT_GE(t.child, 0);
  if (t.child == 0) {
    if (::chdir(folder.path.c_str()) != 0) ::_exit(127);
    ::execl(SAMTAL_PROGRAM, "samtal", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const char ctrl_d = 4;

  EXPECT_TRUE(t.shows("4.Avsluta\r\n:"));
  t.type("2\n");
  EXPECT_TRUE(t.shows("2\r\n\r\n>"));
  t.type("hej\n");
  EXPECT_TRUE(t.shows("hej\r\n>?\r\n>hej\r\n>"));
  // Ctrl-D in the conversation counts as the quit word; the terminal can
  // still give the file name.
  t.type(std::string(1, ctrl_d));
  EXPECT_TRUE(t.shows("Skriv filnamn utan \xE4ndelse:"));
  t.type("minne\n");
  EXPECT_TRUE(t.shows("minne\r\nSkriver till fil...Sparade 1 noderHej d\xE5!"));

  int status = 0;
  ASSERT_EQ(::waitpid(t.child, &status, 0), t.child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(t.fd);
  EXPECT_EQ(testing::read_file(folder / "minne.bin").size(), 13u);
}

}  // namespace
}  // namespace samtal
