// Names as a person types them at a terminal (standard input and output a
// terminal): the whole line is the name, spaces inside kept and white space
// at its ends dropped, at menu 1 and at both save prompts; a name typed with
// ".bin" names the same file as without it; Tab completes folders (with a
// "/") and the memory files inside them. A name given at start is kept and
// offered whole, and one the save prompt could not take back whole is
// refused at start, at a terminal or not. The screens are compared whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using namespace testing::shown;

using testing::read_file;
using testing::record;
using testing::run_steps;
using testing::start;
using testing::step;
using testing::temp_folder;
using testing::terminal_session;
using testing::write_file;

const std::string saved_0 = "Skriver till fil...Sparade 0 noder";

const std::string mitt = record(first_key, "mitt");
const std::string min_bytes = record(first_key, "min");

TEST(typed_names, a_name_is_the_whole_line_typed) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<step> steps;  // after the menu
    std::vector<std::string> files;  // the folder afterwards, .inputrc aside
  } cases[] = {
      {"a name typed with .bin loads its file",
       {},
       {{"1\r", "1\r\n" + load_prompt_shown},
        {"mitt.bin\r", "mitt.bin\r\n" + reading_shown + menu_shown}},
       {"mitt.bin", "sub"}},
      {"a name saved with .bin gets one .bin",
       {},
       {{"3\r", "3\r\n\r\n" + save_prompt_line},
        {"nytt.bin\r", "nytt.bin\r\n" + saved_0 + menu_shown}},
       {"mitt.bin", "nytt.bin", "sub"}},
      {"spaces inside kept, at the ends dropped",
       {},
       {{"3\r", "3\r\n\r\n" + save_prompt_line},
        {"  mitt minne \r", "  mitt minne \r\n" + saved_0 + menu_shown}},
       {"mitt minne.bin", "mitt.bin", "sub"}},
      {"a name on the menu's line",
       {},
       {{"3 mitt minne\r", "3 mitt minne\r\n\r\n" + save_prompt_line + saved_0 + menu_shown}},
       {"mitt minne.bin", "mitt.bin", "sub"}},
      {"Tab completes a folder with a slash, then a memory inside it",
       {},
       {{"1\r", "1\r\n" + load_prompt_shown},
        {"s\t", "sub/"},
        {"\t", "inne"},
        {"\r", "\r\n" + reading_shown + menu_shown}},
       {"mitt.bin", "sub"}},
      {"Tab completes the whole line, spaces included",
       {},
       {{"3\r", "3\r\n\r\n" + save_prompt_line},
        {"mitt minne\r", "mitt minne\r\n" + saved_0 + menu_shown},
        {"1\r", "1\r\n" + load_prompt_shown},
        {"mitt \t", "mitt minne"},
        // The file just saved: its sentences are now there twice.
        {"\r", "\r\n" + reading_shown + "\r\n(\"mitt minne.bin\" var redan inl\xC3\xA4st: "
                "varje mening i den finns nu tv\xC3\xA5 g\xC3\xA5nger. samtal-minne "
                "f\xC3\xB6rena sl\xC3\xA5r ihop minnen utan dubbletter.)" + menu_shown}},
       {"mitt minne.bin", "mitt.bin", "sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    testing::use_plain_line_editor(folder);
    write_file(folder / "mitt.bin", mitt);
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    write_file(folder / "sub/inne.bin", mitt);
    terminal_session t;
    testing::program_start how;
    how.arguments = c.arguments;
    start(t, folder, how);
    std::vector<step> steps{{"", menu_shown}};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    steps.push_back({"4\r", "4\r\n"});
    const std::string screen = run_steps(t, steps);
    EXPECT_TRUE(testing::exited_with(t.ended(), 0));
    EXPECT_EQ(t.screen, screen);
    std::vector<std::string> files{".inputrc"};
    files.insert(files.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(testing::folder_entries(folder.path), files);
  }
}

// With min.bin and "min fil.bin" in the folder, `samtal "min fil"` offers
// "min fil" whole at the save prompt, and Enter saves there: min.bin is
// untouched.
TEST(typed_names, a_start_name_with_a_space_is_kept_whole) {
  temp_folder folder;
  testing::use_plain_line_editor(folder);
  write_file(folder / "min.bin", min_bytes);
  write_file(folder / "min fil.bin", mitt);
  terminal_session t;
  testing::program_start how;
  how.arguments = {"min fil"};
  start(t, folder, how);
  const std::string screen =
      run_steps(t, {{"", reading_shown + menu_shown},
                    {"2\r", "2\r\n" + hint_shown + "\r\n>"},
                    {"avsluta\r", "avsluta\r\n\r\n" + save_prompt_line + "min fil"},
                    {"\r", "\r\nSkriver till fil...Sparade 1 noder"}});
  t.shows("Hej d\xC3\xA5!");
  EXPECT_TRUE(testing::exited_with(t.ended(), 0));
  EXPECT_EQ(t.screen.substr(0, screen.size()), screen);
  EXPECT_EQ(read_file(folder / "min.bin"), min_bytes);
  EXPECT_EQ(read_file(folder / "min fil.bin"), mitt);
  EXPECT_EQ(testing::folder_entries(folder.path),
            (std::vector<std::string>{".inputrc", "min fil.bin", "min fil.bin~", "min.bin"}));
}

// A name the save prompt could not give back whole is refused before
// anything else, at a terminal as on a pipe, with status 2.
TEST(typed_names, a_start_name_the_prompt_could_not_take_back_is_refused) {
  const struct {
    std::string name;
    std::string said;  // as a UTF-8 terminal shows it
  } cases[] = {
      {"min\nfil", "samtal: namnet \"min\\nfil\" har ett styrtecken (som radbrytning eller "
                   "tabb); ett minne kan inte sparas under det namnet\r\n"},
      {"min ", "samtal: namnet \"min \" b\xC3\xB6rjar eller slutar med blanksteg; ett minne "
               "kan inte sparas under det namnet\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    write_file(folder / "min.bin", min_bytes);
    terminal_session t;
    testing::program_start how;
    how.arguments = {c.name};
    start(t, folder, how);
    EXPECT_TRUE(testing::exited_with(t.ended(), 2));
    EXPECT_EQ(t.screen, c.said + "Anv\xC3\xA4ndning: samtal [NAMN | --help | --version]\r\n");
    EXPECT_EQ(testing::folder_entries(folder.path), std::vector<std::string>{"min.bin"});
  }
}

// A name given at start whose file is not there: a new memory begins, and
// the program says so, with the closest memory file of that folder (a swap
// of two letters counting as one edit), or that the folder is missing. At
// a terminal a line before the menu, otherwise on standard error.
TEST(typed_names, a_slip_in_the_start_name_is_caught) {
  const std::string begins = "\" finns inte: ett nytt, tomt minne b\xF6rjar, som sparas d\xE4r.";
  const struct {
    std::string name;
    std::string said;
  } cases[] = {
      {"minen", "samtal: \"minen.bin" + begins + " Menade du minne?\n"},
      {"mnine", "samtal: \"mnine.bin" + begins + " Menade du minne?\n"},
      {"sub/inen.bin", "samtal: \"sub/inen.bin" + begins + " Menade du sub/inne?\n"},
      {"helt annat", "samtal: \"helt annat.bin" + begins + "\n"},
      {"saknas/minne",
       "samtal: \"saknas/minne.bin\" finns inte: ett nytt, tomt minne b\xF6rjar, men mappen "
       "\"saknas\" finns inte, s\xE5 det g\xE5r inte att spara d\xE4r.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    write_file(folder / "minne.bin", mitt);
    write_file(folder / "minne.autosparad.bin", mitt);
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    write_file(folder / "sub/inne.bin", mitt);
    const auto run = testing::run_command(folder.path, SAMTAL_PROGRAM, {c.name}, "4");
    EXPECT_EQ(run.errors.substr(run.errors.find("samtal: \"")), c.said);
    EXPECT_EQ(run.exit_status, 0);
  }
  // Piped without a name nothing is said; at a terminal, before the menu.
  temp_folder folder;
  testing::use_plain_line_editor(folder);
  write_file(folder / "minne.bin", mitt);
  terminal_session t;
  testing::program_start how;
  how.arguments = {"minen"};
  start(t, folder, how);
  const std::string screen = run_steps(
      t, {{"", "\"minen.bin\" finns inte: ett nytt, tomt minne b\xC3\xB6rjar, som sparas "
               "d\xC3\xA4r. Menade du minne?\r\n" + menu_shown},
          {"4\r", "4\r\n"}});
  EXPECT_TRUE(testing::exited_with(t.ended(), 0));
  EXPECT_EQ(t.screen, screen);
}

}  // namespace
}  // namespace samtal
