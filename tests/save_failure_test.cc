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
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

const std::string old_bytes = record(1e-6, "gamla");

// A memory of 300 records of 'hej' (3,900 bytes), whose keys make them one
// top-level list, and a text of 100 sentences: each more than a file may
// hold under `ulimit -f 1` (512 or 1,024 bytes, as the shell counts blocks).
void write_large_memory(const temp_folder& folder) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    bytes += record(std::numeric_limits<double>::infinity(), "hej");
  }
  write_file(folder / "stor.bin", bytes);
  std::string text;
  for (int i = 0; i < 100; ++i) text += "mening " + std::to_string(i) + "\n";
  write_file(folder / "stor.txt", text);
}

// Runs `program` with `arguments` from a shell that has set `ulimit -f 1`
// and left SIGXFSZ at its default action, which ends a process.
testing::program_run run_limited(const temp_folder& folder, const std::string& program,
                                 std::vector<std::string> arguments,
                                 const std::string& input) {
  arguments.insert(arguments.begin(), {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", program});
  return run_command(folder.path, "/bin/sh", arguments, input);
}

TEST(save_failure, a_file_size_limit_fails_the_save_and_the_program_goes_on) {
  temp_folder folder;
  write_large_memory(folder);
  const std::string refused = writing + not_saved;
  const std::string too_large =
      "samtal: minne.bin: filen blir st\xF6rre \xE4n gr\xE4nsen f\xF6r en fils storlek\n";
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string errors;
    int status;
  } cases[] = {
      // Both saves are refused for the same reason.
      {"a save from the menu, then the save after a conversation", SAMTAL_PROGRAM, {},
       "1 stor\n3 minne\n2\nhej\navsluta\nminne\n",
       menu + load_prompt + reading + menu + save_prompt + refused + menu + prompt +
           no_reply + ">hej" + prompt + save_prompt + refused + save_prompt + goodbye,
       too_large + too_large, 0},
      {"samtal-minne bygg", SAMTAL_MINNE_PROGRAM, {"bygg", "stor.txt", "minne.bin"}, "", "",
       "samtal-minne: kan inte spara minne.bin: filen blir st\xF6rre \xE4n gr\xE4nsen f\xF6r "
       "en fils storlek; filen \xE4r som f\xF6rut\n",
       2},
  };
  for (const auto& c : cases) {
    write_file(folder / "minne.bin", old_bytes);
    const auto run = run_limited(folder, c.program, c.arguments, c.input);
    EXPECT_EQ(run.signal, 0) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    EXPECT_EQ(run.exit_status, c.status) << c.what;
    EXPECT_EQ(read_file(folder / "minne.bin"), old_bytes) << c.what;
    EXPECT_EQ(folder_entries(folder.path),
              (std::vector<std::string>{"minne.bin", "stor.bin", "stor.txt"}))
        << c.what;
  }

  // samtal-minne's own output beyond the limit is a failed write, reported.
  const auto visa = run_limited(folder, "/bin/sh",
                                 {"-c", "exec \"$0\" visa stor.bin > ut.txt",
                                  SAMTAL_MINNE_PROGRAM},
                                 "");
  EXPECT_EQ(visa.signal, 0);
  EXPECT_EQ(visa.exit_status, 2);
  const std::string failed_output = "samtal-minne: kan inte skriva till standard ut\n";
  EXPECT_TRUE(visa.errors.starts_with(failed_output)) << visa.errors;
  ::unlink((folder / "ut.txt").c_str());

  // The program's own output beyond the limit is lost, but not what it
  // learnt.
  std::string input;
  std::string output;
  for (int i = 0; i < 50; ++i) {
    input += "x\n";
    output += menu + invalid;
  }
  output += menu + prompt + no_reply + ">hej" + prompt + save_prompt + saved(1) + goodbye;
  const auto talked = run_limited(folder, "/bin/sh", {"-c", "exec \"$0\" > ut.txt", SAMTAL_PROGRAM},
                                  input + "2\nhej\navsluta\nminne\n");
  EXPECT_EQ(talked.signal, 0);
  EXPECT_EQ(talked.exit_status, 0);
  EXPECT_EQ(read_file(folder / "minne.bin"), record(1e-6, "hej"));
  const std::string shown = read_file(folder / "ut.txt");
  EXPECT_TRUE(shown.size() == 512 || shown.size() == 1024) << shown.size();
  EXPECT_TRUE(output.starts_with(shown));
}

}  // namespace
}  // namespace samtal
