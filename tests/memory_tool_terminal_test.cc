// samtal-minne at a real terminal (a pseudo-terminal): the encoding it takes
// for the locale, and the progress it shows of a long text.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::exited_with;
using testing::program_start;
using testing::read_file;
using testing::record;
using testing::temp_folder;
using testing::terminal_session;

// The folder of the single-byte locale built with the tests; empty where it
// could not be built.
std::string single_byte_locales() {
  const std::string folder = SAMTAL_TEST_LOCALES;
  return testing::file_exists(folder + "/sv_SE.ISO-8859-1/LC_CTYPE") ? folder : "";
}

// A C or POSIX LC_CTYPE names no encoding; at a terminal samtal-minne takes
// it as UTF-8, as samtal does. A locale that names one is kept: a
// single-byte one gets ISO 8859-1.
TEST(memory_tool_terminal, the_c_locale_is_taken_as_utf8_as_the_program_takes_it) {
  const struct {
    const char* lang;
    std::vector<std::string> settings;
    std::string cannot_read;  // "kan inte läsa" as the terminal gets it
    std::string usage;        // a line of the help
  } cases[] = {
      {"C", {}, "kan inte l\xC3\xA4sa", "f\xC3\xB6rena FIL... UT"},
      {"POSIX", {}, "kan inte l\xC3\xA4sa", "f\xC3\xB6rena FIL... UT"},
      {"C.UTF-8", {"LC_CTYPE=C"}, "kan inte l\xC3\xA4sa", "f\xC3\xB6rena FIL... UT"},
      {"C.UTF-8", {"LC_ALL=POSIX"}, "kan inte l\xC3\xA4sa", "f\xC3\xB6rena FIL... UT"},
      {"C.UTF-8", {}, "kan inte l\xC3\xA4sa", "f\xC3\xB6rena FIL... UT"},
      {"sv_SE.ISO-8859-1", {"LOCPATH=" + single_byte_locales()}, "kan inte l\xE4sa",
       "f\xF6rena FIL... UT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + (c.settings.empty() ? "" : " " + c.settings[0]));
    if (c.settings.size() == 1 && c.settings[0] == "LOCPATH=") {
      std::printf("no sv_SE.ISO-8859-1 can be built: its case is not run\n");
      continue;
    }
    temp_folder folder;
    program_start how;
    how.program = SAMTAL_MINNE_PROGRAM;
    how.lang = c.lang;
    how.settings = c.settings;
    how.arguments = {"visa", "nej.bin"};
    terminal_session t;
    start(t, folder, how);
    EXPECT_TRUE(t.shows("samtal-minne: " + c.cannot_read + " nej.bin: filen finns inte\r\n"));
    EXPECT_TRUE(exited_with(t.ended(), 2));

    how.arguments = {"--help"};
    terminal_session help;
    start(help, folder, how);
    EXPECT_TRUE(help.shows(c.usage));
    EXPECT_TRUE(exited_with(help.ended(), 0));
  }
}

// A text that takes more than a second shows how far lär has come on the
// terminal, on one line written over again, wiped before the summary. The
// text comes through a pipe the test writes a line at a time, so that the
// second's work is a second's wait, not a size.
TEST(memory_tool_terminal, a_long_text_shows_its_progress_and_wipes_it) {
  temp_folder folder;
  const std::string pipe = folder / "text";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  program_start how;
  how.program = SAMTAL_MINNE_PROGRAM;
  how.arguments = {"l\xC3\xA4r", "-", "minne.bin"};
  how.input_file = pipe;  // opened by the program; waits for the writer below
  terminal_session t;
  start(t, folder, how);
  const int writer = ::open(pipe.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "hej\n", 4), 4);
  // The next lines once more than a second has gone by: each part read is
  // then shown.
  ::sleep(2);
  for (const char* line : {"hej hej\n", "\n", "tjena\n"}) {
    ASSERT_EQ(::write(writer, line, std::string(line).size()),
              static_cast<ssize_t>(std::string(line).size()));
    ::usleep(300'000);
  }
  EXPECT_TRUE(t.shows("\rsamtal-minne: "));
  EXPECT_TRUE(t.shows(" rader l\xC3\xA4sta, "));
  EXPECT_TRUE(t.shows(" rader i sekunden"));
  ::close(writer);
  EXPECT_TRUE(exited_with(t.ended(), 0));
  // The last progress line is written over with blanks, and the summary
  // starts at the start of the line.
  const std::string summary =
      "samtal-minne: l\xC3\xA4rde 3 rader i 2 dialoger, 3 nya meningar\r\n";
  const std::size_t at = t.screen.rfind(summary);
  ASSERT_NE(at, std::string::npos) << t.screen;
  const std::size_t wiped = t.screen.rfind('\r', at - 2);
  ASSERT_NE(wiped, std::string::npos);
  EXPECT_EQ(t.screen.substr(wiped + 1, at - wiped - 2),
            std::string(at - wiped - 2, ' '));
  EXPECT_EQ(t.screen[at - 1], '\r');
  EXPECT_EQ(read_file(folder / "minne.bin").size(), 5 * record_size);
}

}  // namespace
}  // namespace samtal
