// A reason for every failure of a load or a save: the program's own message
// stays, and the reason follows, naming the part of the path at fault. At a
// terminal it is the next line, in parentheses; elsewhere it goes to
// standard error, so that standard output keeps its bytes. The failures of
// rights are tried as another user (setpriv), where the test runs as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::record;
using testing::run_command;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

const std::string long_name(300, 'n');

// The folder every case starts from: a folder named as a memory file, a
// regular file where a folder is expected, a memory, and a file that opens
// but cannot be read (a process's own memory, from its first byte).
void lay_out(const temp_folder& folder) {
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("/proc/self/mem", (folder / "trasig.bin").c_str()), 0);
  write_file(folder / "fil", "inte en mapp");
  write_file(folder / "minne.bin", record(first_key, "hej"));
}

TEST(failure_reason, piped_the_reason_goes_to_standard_error) {
  const struct {
    const char* what;
    std::string input;
    std::string output;  // the program's bytes, as they are without a reason
    std::string errors;
  } cases[] = {
      {"a load from a folder that does not exist", "1 saknas/x 4",
       menu + load_prompt + not_found + menu,
       "samtal: saknas/x.bin: mappen \"saknas\" finns inte\n"},
      {"a load of a file that does not exist", "1 x 4", menu + load_prompt + not_found + menu,
       "samtal: x.bin: filen \"x.bin\" finns inte\n"},
      {"a load of a folder", "1 mapp 4", menu + load_prompt + not_found + menu,
       "samtal: mapp.bin: \"mapp.bin\" \xE4r en mapp\n"},
      {"a load whose read fails", "1 trasig 4", menu + load_prompt + reading + menu,
       "samtal: trasig.bin: fel vid l\xE4sning eller skrivning p\xE5 disken\n"},
      {"a save into a folder that does not exist", "3 saknas/x 4",
       menu + save_prompt + not_saved + menu,
       "samtal: saknas/x.bin: mappen \"saknas\" finns inte\n"},
      {"a save over a folder", "3 mapp 4", menu + save_prompt + not_saved + menu,
       "samtal: mapp.bin: \"mapp.bin\" \xE4r en mapp\n"},
      {"a save through a file", "3 fil/x 4", menu + save_prompt + not_saved + menu,
       "samtal: fil/x.bin: \"fil\" \xE4r inte en mapp\n"},
      {"a save under a name too long", "3 " + long_name + " 4",
       menu + save_prompt + not_saved + menu,
       "samtal: " + long_name + ".bin: namnet \"" + long_name + ".bin\" \xE4r f\xF6r l\xE5ngt\n"},
      {"a save after a conversation, then one that works",
       "2\nhej\navsluta\nsaknas/x\nminne\n",
       menu + prompt + no_reply + ">hej" + prompt + save_prompt + not_saved + save_prompt + saved(1) +
           goodbye,
       "samtal: saknas/x.bin: mappen \"saknas\" finns inte\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    lay_out(folder);
    const auto run = run_command(folder.path, SAMTAL_PROGRAM, {}, c.input);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(failure_reason, at_a_terminal_the_reason_is_the_next_line) {
  const std::string menu_shown =
      "\r\nVad vill du g\xC3\xB6ra?\r\n1.\xC3\x96ppna fil\r\n2.Prata\r\n3.Spara\r\n"
      "4.Avsluta\r\n:";
  const std::string load_prompt_shown = "Vad heter filen (ingen \xC3\xA4ndelse)? :";
  const std::string save_prompt_line = "Vart vill du spara? Skriv filnamn utan \xC3\xA4ndelse:";
  temp_folder folder;
  testing::use_plain_line_editor(folder);
  lay_out(folder);
  testing::terminal_session t;
  testing::start(t, folder, "C.UTF-8");
  const std::string screen = testing::run_steps(
      t, {{"", menu_shown},
          {"1\r", "1\r\n" + load_prompt_shown},
          {"saknas/x\r", "saknas/x\r\nKunde inte hitta filen!\r\n(mappen \"saknas\" finns inte)" +
                             menu_shown},
          {"3\r", "3\r\n\r\n" + save_prompt_line},
          {"mapp\r", "mapp\r\nKunde inte spara!\r\n(\"mapp.bin\" \xC3\xA4r en mapp)" + menu_shown},
          {"4\r", "4\r\n"}});
  EXPECT_TRUE(testing::exited_with(t.ended(), 0));
  EXPECT_EQ(t.screen, screen);
}

// As another user, where the test runs as root: a folder that may not be
// written, a file that may not be read, a folder that may not be opened.
TEST(failure_reason, rights_are_told_as_another_user) {
  const std::string setpriv = testing::find_on_path("setpriv");
  if (::geteuid() != 0 || setpriv.empty()) {
    GTEST_SKIP() << "running the program as another user needs root and setpriv";
  }
  const struct {
    const char* what;
    std::string input;
    std::string output;
    std::string errors;
  } cases[] = {
      {"a save into a folder that may not be written", "3 l\xE5st/x 4",
       menu + save_prompt + not_saved + menu,
       "samtal: l\xE5st/x.bin: du f\xE5r inte skriva i mappen \"l\xE5st\"\n"},
      {"a load of a file that may not be read", "1 hemlig 4", menu + load_prompt + not_found + menu,
       "samtal: hemlig.bin: du f\xE5r inte l\xE4sa filen \"hemlig.bin\"\n"},
      {"a load from a folder that may not be opened", "1 st\xE4ngd/x 4",
       menu + load_prompt + not_found + menu,
       "samtal: st\xE4ngd/x.bin: du f\xE5r inte \xF6ppna mappen \"st\xE4ngd\"\n"},
      {"a save over a file that may not be written", "3 skyddad 4",
       menu + save_prompt + not_saved + menu,
       "samtal: skyddad.bin: du f\xE5r inte skriva i filen \"skyddad.bin\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    ASSERT_EQ(::chmod(folder.path.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir((folder / "l\xE5st").c_str(), 0555), 0);
    ASSERT_EQ(::mkdir((folder / "st\xE4ngd").c_str(), 0700), 0);
    write_file(folder / "st\xE4ngd/x.bin", "");
    write_file(folder / "hemlig.bin", "");
    ASSERT_EQ(::chmod((folder / "hemlig.bin").c_str(), 0600), 0);
    write_file(folder / "skyddad.bin", "");
    ASSERT_EQ(::chmod((folder / "skyddad.bin").c_str(), 0644), 0);
    const auto run = run_command(folder.path, setpriv,
                                 {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                  SAMTAL_PROGRAM},
                                 c.input);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

}  // namespace
}  // namespace samtal
