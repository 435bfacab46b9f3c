// Saves that fail for want of room, the real programs run under a file-size
// limit (`ulimit -f`) with SIGXFSZ at its default action: every such save says
// it failed, keeps the old file byte for byte, leaves no temporary file, and
// the program goes on.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_command;
using testing::run_limits;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

const std::string old_bytes = record(1e-6, "gamla");

// A memory of 100 records (1,300 bytes), more than the limit lets a file hold.
void write_large_memory(const temp_folder& folder) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) {
    bytes += record(std::numeric_limits<double>::infinity(), "abcd");
  }
  write_file(folder / "stor.bin", bytes);
  std::string text;
  for (int i = 0; i < 100; ++i) text += "mening " + std::to_string(i) + "\n";
  write_file(folder / "stor.txt", text);
}

TEST(save_failure, a_file_size_limit_fails_the_save_and_the_program_goes_on) {
  temp_folder folder;
  write_large_memory(folder);
  const run_limits limit{.file_size = 500};
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string errors;
    int status;
  } cases[] = {
      {"a save from the menu", SAMTAL_PROGRAM, {}, "1 stor\n3 minne\n2\nhej\navsluta\nx\n",
       menu + load_prompt + reading + menu + save_prompt + writing + not_saved + menu +
           prompt + no_reply + ">hej" + prompt + save_prompt + writing + not_saved +
           goodbye,
       "", 0},
      {"samtal-minne bygg", SAMTAL_MINNE_PROGRAM, {"bygg", "stor.txt", "minne.bin"}, "",
       "", "samtal-minne: kan inte spara minne.bin; filen \xE4r som f\xF6rut\n", 2},
      {"samtal-minne visa into a file", "/bin/sh",
       {"-c", "exec \"$0\" visa stor.bin > ut.txt", SAMTAL_MINNE_PROGRAM}, "", "",
       "samtal-minne: kan inte skriva till standard ut\n", 2},
  };
  for (const auto& c : cases) {
    write_file(folder / "minne.bin", old_bytes);
    const auto run = run_command(folder.path, c.program, c.arguments, c.input, limit);
    EXPECT_EQ(run.signal, 0) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(read_file(folder / "minne.bin"), old_bytes) << c.what;
    ::unlink((folder / "ut.txt").c_str());
    EXPECT_EQ(folder_entries(folder.path),
              (std::vector<std::string>{"minne.bin", "stor.bin", "stor.txt"}))
        << c.what;
  }

  // The program's own output beyond the limit is lost, but not what it
  // learnt.
  const auto talked = run_command(folder.path, "/bin/sh",
                                  {"-c", "exec \"$0\" > ut.txt", SAMTAL_PROGRAM},
                                  "2\nhej\navsluta\nminne\n", {.file_size = 100});
  EXPECT_EQ(talked.exit_status, 0);
  EXPECT_EQ(read_file(folder / "minne.bin"), record(1e-6, "hej"));
  const std::string shown = menu + prompt + no_reply + ">hej" + prompt + save_prompt +
                            saved(1) + goodbye;
  EXPECT_EQ(read_file(folder / "ut.txt"), shown.substr(0, 100));
}

}  // namespace
}  // namespace samtal
