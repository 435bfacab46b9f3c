// A private memory stays private: every file a save, the rescue or the tool
// creates has the mode of the memory it comes from (the most private of its
// files where it was read from several), the backup included; a memory read
// from no file gets the mode the umask gives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::record;
using testing::run_command;
using testing::temp_folder;
using testing::write_file;

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const std::string join = "f\xC3\xB6rena";
const std::string learn = "l\xC3\xA4r";

struct file_with_mode {
  std::string name;
  mode_t mode;
};

TEST(file_mode, every_file_made_has_the_mode_of_the_memory_it_comes_from) {
  const struct {
    const char* what;
    std::vector<file_with_mode> there;  // each holds a memory of one sentence
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::vector<file_with_mode> made;  // the modes afterwards
  } cases[] = {
      {"a save under a new name", {{"m.bin", 0600}}, SAMTAL_PROGRAM, {"m"},
       "2\nhej\navsluta\nny\n", {{"ny.bin", 0600}, {"m.bin", 0600}}},
      {"a save under a new name, 0640", {{"m.bin", 0640}}, SAMTAL_PROGRAM, {"m"},
       "2\nhej\navsluta\nny\n", {{"ny.bin", 0640}}},
      {"a save over the memory and its backup", {{"m.bin", 0600}}, SAMTAL_PROGRAM, {"m"},
       "2\nhej\navsluta\nm\n", {{"m.bin", 0600}, {"m.bin~", 0600}}},
      {"a save over a more open file", {{"m.bin", 0640}, {"delad.bin", 0664}},
       SAMTAL_PROGRAM, {"m"}, "3 delad 4", {{"delad.bin", 0640}, {"delad.bin~", 0664}}},
      {"two files loaded at the menu", {{"a.bin", 0640}, {"b.bin", 0604}}, SAMTAL_PROGRAM,
       {}, "1 a 1 b 3 ny 4", {{"ny.bin", 0600}}},
      {"a memory read from no file", {}, SAMTAL_PROGRAM, {}, "3 ny 4", {{"ny.bin", 0644}}},
      {"f\xF6rena into a new file", {{"a.bin", 0600}, {"b.bin", 0644}}, SAMTAL_MINNE_PROGRAM,
       {join, "a.bin", "b.bin", "ny.bin"}, "", {{"ny.bin", 0600}}},
      {"f\xF6rena, two kinds of private", {{"a.bin", 0640}, {"b.bin", 0604}},
       SAMTAL_MINNE_PROGRAM, {join, "a.bin", "b.bin", "ny.bin"}, "", {{"ny.bin", 0600}}},
      {"f\xF6rena into one of its inputs", {{"a.bin", 0644}, {"b.bin", 0640}},
       SAMTAL_MINNE_PROGRAM, {join, "a.bin", "b.bin", "a.bin"}, "",
       {{"a.bin", 0640}, {"a.bin~", 0644}}},
      {"l\xE4r", {{"m.bin", 0600}}, SAMTAL_MINNE_PROGRAM, {learn, "t.txt", "m.bin"}, "",
       {{"m.bin", 0600}, {"m.bin~", 0600}}},
      // Each memory here holds one sentence, its own file's name.
      {"gl\xF6m", {{"m.bin", 0640}}, SAMTAL_MINNE_PROGRAM, {"gl\xC3\xB6m", "m.bin", "m.bin"}, "",
       {{"m.bin", 0640}, {"m.bin~", 0640}}},
      {"bygg into a new file", {}, SAMTAL_MINNE_PROGRAM, {"bygg", "t.txt", "ny.bin"}, "",
       {{"ny.bin", 0644}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    write_file(folder / "t.txt", "hej\n");
    for (const file_with_mode& file : c.there) {
      write_file(folder / file.name, record(first_key, file.name));
      ASSERT_EQ(::chmod((folder / file.name).c_str(), file.mode), 0);
    }
    const mode_t umask_before = ::umask(022);
    const auto run = run_command(folder.path, c.program, c.arguments, c.input);
    ::umask(umask_before);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    for (const file_with_mode& file : c.made) {
      EXPECT_EQ(mode_of(folder / file.name), file.mode) << file.name;
    }
  }
}

// The rescue file of a private memory is as private as the memory.
TEST(file_mode, the_rescue_file_has_the_memory_s_mode) {
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
    SCOPED_TRACE(mode);
    temp_folder folder;
    write_file(folder / "m.bin", record(first_key, "hej"));
    ASSERT_EQ(::chmod((folder / "m.bin").c_str(), mode), 0);
    testing::terminal_session t;
    testing::program_start how;
    how.arguments = {"m"};
    testing::start(t, folder, how);
    ASSERT_TRUE(testing::begin_conversation(t));
    ::kill(t.child, SIGHUP);
    EXPECT_TRUE(t.shows("samtal: sparade 1 noder i m.autosparad.bin\r\n"));
    EXPECT_TRUE(testing::ended_by(t.ended(), SIGHUP));
    EXPECT_EQ(mode_of(folder / "m.autosparad.bin"), mode);
    EXPECT_EQ(read_file(folder / "m.autosparad.bin"), read_file(folder / "m.bin"));
  }
}

}  // namespace
}  // namespace samtal
