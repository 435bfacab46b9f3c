// Saves that run out of memory, the real programs built with allocation
// faults (saving/allocation_faults.h): each allocation of a save in
// turn is made to fail, and every such save says it failed, keeps the old
// file byte for byte, leaves no temporary file, and the program goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// More allocations than any save here makes.
constexpr int most_allocations = 2000;

const std::string old_bytes = record(1e-6, "gamla");

// Runs `program` with `arguments` with the `failing`th allocation of each
// save made to fail.
testing::program_run run_failing(const temp_folder& folder, int failing,
                                 const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& input) {
  std::vector<std::string> all{"SAMTAL_FAIL_SAVE_ALLOCATION=" + std::to_string(failing),
                               program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run_command(folder.path, testing::find_on_path("env"), all, input);
}

TEST(out_of_memory, each_allocation_of_a_save_that_fails_fails_the_save) {
  temp_folder folder;
  // One sentence of 50 chunks. Loaded twice, the second copy hangs one link
  // deeper and lies partly beyond the format's limit, so a save also counts
  // the records out of place.
  write_file(folder / "lang.txt", std::string(200, 'a') + "\n");
  ASSERT_EQ(run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"bygg", "lang.txt", "lang.bin"})
                .exit_status,
            0);

  const std::string failed = writing + not_saved;
  const std::string loaded =
      menu + load_prompt + reading + menu + load_prompt + reading + menu + save_prompt;
  const std::string talked = menu + prompt + no_reply + ">hej" + prompt + save_prompt;
  const std::string no_memory = "samtal: minne.bin: minnet r\xE4" "cker inte\n";
  const std::string loaded_twice =
      "samtal: \"lang.bin\" var redan inl\xE4st: varje mening i den finns nu tv\xE5 g\xE5nger. "
      "samtal-minne f\xF6rena sl\xE5r ihop minnen utan dubbletter.\n";
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::vector<std::string> failed_output;  // a failed save prints one of these
    std::string saved_output;
    std::vector<std::string> failed_errors;
    int failed_status;
  } cases[] = {
      {"a save from the menu", SAMTAL_PROGRAM, {}, "1 lang\n1 lang\n3 minne\n4\n",
       {loaded + not_saved + menu, loaded + failed + menu},
       loaded + saved(100) + menu,
       {loaded_twice + no_memory}, 0},
      {"the save after a conversation", SAMTAL_PROGRAM, {}, "2\nhej\navsluta\nminne\n",
       {talked + not_saved + save_prompt + goodbye,
        talked + failed + save_prompt + goodbye},
       talked + saved(1) + goodbye,
       {no_memory}, 0},
      {"samtal-minne bygg", SAMTAL_MINNE_PROGRAM, {"bygg", "lang.txt", "minne.bin"}, "",
       {""}, "",
       {"samtal-minne: kan inte spara minne.bin: minnet r\xE4" "cker inte\n",
        "samtal-minne: kan inte spara minne.bin: minnet r\xE4" "cker inte; filen \xE4r som "
        "f\xF6rut\n"},
       2},
  };
  for (const auto& c : cases) {
    int failing = 1;
    for (; failing <= most_allocations; ++failing) {
      write_file(folder / "minne.bin", old_bytes);
      ::unlink((folder / "minne.bin~").c_str());
      const auto run = run_failing(folder, failing, c.program, c.arguments, c.input);
      ASSERT_EQ(run.signal, 0) << c.what << ", allocation " << failing;
      if (run.output == c.saved_output && run.exit_status == 0 &&
          read_file(folder / "minne.bin") != old_bytes) {
        // The save made fewer allocations than that, and kept the old file.
        EXPECT_EQ(read_file(folder / "minne.bin~"), old_bytes) << c.what;
        break;
      }
      const std::string at = std::string(c.what) + ", allocation " + std::to_string(failing);
      EXPECT_TRUE(std::find(c.failed_output.begin(), c.failed_output.end(), run.output) !=
                  c.failed_output.end())
          << at << ": " << run.output;
      EXPECT_TRUE(std::find(c.failed_errors.begin(), c.failed_errors.end(), run.errors) !=
                  c.failed_errors.end())
          << at << ": " << run.errors;
      EXPECT_EQ(run.exit_status, c.failed_status) << at;
      EXPECT_EQ(read_file(folder / "minne.bin"), old_bytes) << at;
      EXPECT_EQ(folder_entries(folder.path),
                (std::vector<std::string>{"lang.bin", "lang.txt", "minne.bin"}))
          << at;
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(failing, 1) << c.what << ": no allocation failed";
    EXPECT_LE(failing, most_allocations) << c.what << ": the save never succeeded";
  }
}

}  // namespace
}  // namespace samtal
