// One memory, two programs: a file loaded twice in one run is noted, a file
// another running program has loaded is noted when it is loaded, and a save
// over a file another program has saved since this one loaded or saved it
// says so, where the other version is, and the command that joins the two.
// The marks that tell these leave nothing in the folder, block no save, and
// do not outlive their program, SIGKILL included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "text/latin1.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using namespace testing::shown;

using testing::read_file;
using testing::record;
using testing::run_command;
using testing::temp_folder;
using testing::terminal_session;
using testing::write_file;

using namespace testing::texts;


const std::string twice =
    "\"minne.bin\" var redan inl\xE4st: varje mening i den finns nu tv\xE5 g\xE5nger. "
    "samtal-minne f\xF6rena sl\xE5r ihop minnen utan dubbletter.";
const std::string elsewhere =
    "Ett annat samtal som k\xF6rs har ocks\xE5 \"minne.bin\" inl\xE4st. Sparar b\xE5" "da dit, "
    "ers\xE4tter den som sparar sist den andras minne, som d\xE5 finns kvar i \"minne.bin~\".";

TEST(two_programs, a_file_loaded_twice_is_noted) {
  temp_folder folder;
  write_file(folder / "minne.bin", record(first_key, "hej"));
  const auto piped = run_command(folder.path, SAMTAL_PROGRAM, {"minne"}, "1 minne 4");
  EXPECT_EQ(piped.output, reading + menu + load_prompt + reading + menu);
  EXPECT_EQ(piped.errors, "samtal: " + twice + "\n");
  // Loaded under another name, and after a save of it, all the same.
  const auto saved_then_loaded =
      run_command(folder.path, SAMTAL_PROGRAM, {}, "3 kopia 1 ./kopia 4");
  EXPECT_EQ(saved_then_loaded.errors,
            "samtal: \"./kopia.bin\" var redan inl\xE4st: varje mening i den finns nu tv\xE5 "
            "g\xE5nger. samtal-minne f\xF6rena sl\xE5r ihop minnen utan dubbletter.\n");

  testing::use_plain_line_editor(folder);
  terminal_session t;
  testing::start(t, folder, "C.UTF-8");
  const std::string screen = testing::run_steps(
      t, {{"", menu_shown},
          {"1\r", "1\r\n" + load_prompt_shown},
          {"minne\r", "minne\r\n" + reading_shown + menu_shown},
          {"1\r", "1\r\n" + load_prompt_shown},
          {"minne\r", "minne\r\n" + reading_shown + "\r\n(" + utf8_of_latin1(twice) + ")" + menu_shown},
          {"4\r", "4\r\n"}});
  EXPECT_TRUE(testing::exited_with(t.ended(), 0));
  EXPECT_EQ(t.screen, screen);
}

// A at a terminal has minne.bin loaded; B, piped, loads it too and is told,
// and saves; then A saves and is told that the file had changed, with the
// command that joins the two versions, which does.
TEST(two_programs, a_save_over_another_program_s_save_says_so) {
  temp_folder folder;
  testing::use_plain_line_editor(folder);
  write_file(folder / "minne.bin", record(first_key, "hej"));
  terminal_session a;
  testing::program_start how;
  how.arguments = {"minne"};
  testing::start(a, folder, how);
  ASSERT_TRUE(a.shows(reading_shown + menu_shown));

  const auto b = run_command(folder.path, SAMTAL_PROGRAM, {"minne"}, "2\nannat\navsluta\nminne\n");
  EXPECT_EQ(b.exit_status, 0);
  EXPECT_EQ(b.errors, "samtal: " + elsewhere + "\n");
  const std::string saved_by_b = read_file(folder / "minne.bin");

  a.type("3\r");
  ASSERT_TRUE(a.shows(save_prompt_line + "minne"));
  a.type("\r");
  EXPECT_TRUE(a.shows(
      "\r\nSkriver till fil...Sparade 1 noder\r\n(\"minne.bin\" hade \xC3\xA4ndrats av ett annat "
      "program sedan det h\xC3\xA4r l\xC3\xA4ste in eller sparade den; den versionen finns nu i "
      "\"minne.bin~\". Sl\xC3\xA5 ihop dem med: samtal-minne f\xC3\xB6rena minne.bin minne.bin~ "
      "minne.bin)" + menu_shown));
  EXPECT_EQ(read_file(folder / "minne.bin~"), saved_by_b);
  // A save after that is over A's own save: nothing to say.
  a.type("3\r");
  ASSERT_TRUE(a.shows(save_prompt_line + "minne"));
  a.type("\r");
  EXPECT_TRUE(a.shows("\r\nSkriver till fil...Sparade 1 noder" + menu_shown));
  a.type("4\r");
  EXPECT_TRUE(testing::exited_with(a.ended(), 0));
  EXPECT_EQ(testing::folder_entries(folder.path),
            (std::vector<std::string>{".inputrc", "minne.bin", "minne.bin~"}));

  // The command joins the two.
  write_file(folder / "minne.bin~", saved_by_b);
  const auto joined = testing::run_minne(
      folder.path, {"f\xC3\xB6rena", "minne.bin", "minne.bin~", "minne.bin"});
  EXPECT_EQ(joined.exit_status, 0) << joined.errors;
  const auto shown = testing::run_minne(folder.path, {"visa", "minne.bin"});
  EXPECT_EQ(shown.output, "hej\nannat\n");
}

// A program killed with SIGKILL leaves no mark: the next one is told of no
// other program.
TEST(two_programs, no_mark_outlives_its_program) {
  temp_folder folder;
  write_file(folder / "minne.bin", record(first_key, "hej"));
  terminal_session a;
  testing::program_start how;
  how.arguments = {"minne"};
  testing::start(a, folder, how);
  ASSERT_TRUE(a.shows(reading_shown));
  ASSERT_TRUE(a.shows(":"));
  const auto while_running = run_command(folder.path, SAMTAL_PROGRAM, {"minne"}, "4");
  EXPECT_EQ(while_running.errors, "samtal: " + elsewhere + "\n");
  ::kill(a.child, SIGKILL);
  EXPECT_TRUE(testing::ended_by(a.ended(), SIGKILL));
  const auto after = run_command(folder.path, SAMTAL_PROGRAM, {"minne"}, "4");
  EXPECT_EQ(after.output, reading + menu);
  EXPECT_EQ(after.errors, "");
  EXPECT_EQ(testing::folder_entries(folder.path), std::vector<std::string>{"minne.bin"});
}

}  // namespace
}  // namespace samtal
