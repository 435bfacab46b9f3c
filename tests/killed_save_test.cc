// The real program killed (SIGKILL) at many moments while it loads and saves
// a large memory over an existing file: afterwards the file of that name holds
// exactly its old bytes or exactly the new ones, never a mix or a stub.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::write_file;

// SAMTAL_TEST_SCALE_DOWN=N divides the sizes of the largest tests by N, for
// runs under a slow checker such as valgrind.
int scaled(int count) {
  const char* divisor = std::getenv("SAMTAL_TEST_SCALE_DOWN");
  const int n = divisor != nullptr ? std::atoi(divisor) : 1;
  return n > 1 ? count / n : count;
}

void remove_temporary_files(const std::string& folder) {
  for (const auto& name : folder_entries(folder)) {
    if (name.rfind(".samtal-", 0) == 0) ::unlink((folder + "/" + name).c_str());
  }
}

TEST(killed_save, the_file_is_the_old_one_or_the_new_one_whole) {
  testing::temp_folder folder;
  // Records whose keys are all infinite load as one long top-level list,
  // which a save writes with keys of its own: the new file differs from
  // the loaded one and from the old one in every record.
  const int records = scaled(1'000'000);
  std::string big;
  big.reserve(static_cast<std::size_t>(records) * 13);
  for (int i = 0; i < records; ++i) {
    big += record(std::numeric_limits<double>::infinity(), "abcd");
  }
  write_file(folder / "stor.bin", big);
  const std::string old_bytes = record(1e-6, "gamla") + record(3e-6, "ord");

  // An uninterrupted run gives the new bytes, and its length spreads the
  // kills over the whole run: start, load, save and rename.
  const auto started = std::chrono::steady_clock::now();
  const auto whole = testing::run_samtal(folder.path, "1 stor\n3 ny\n4\n");
  const auto run_length = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(whole.exit_status, 0);
  const std::string new_bytes = read_file(folder / "ny.bin");
  ASSERT_EQ(new_bytes.size(), big.size());
  ASSERT_NE(new_bytes, big);

  constexpr int kills = 40;
  int old_kept = 0, new_whole = 0, killed_inside_save = 0;
  for (int i = 0; i <= kills; ++i) {
    write_file(folder / "minne.bin", old_bytes);
    const pid_t child = testing::start_samtal(folder.path, "1 stor\n3 minne\n4\n");
    // The last run is not killed: it must end with the new file.
    if (i < kills) {
      std::this_thread::sleep_for(run_length * i / kills);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (i == kills) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // A temporary file left beside the name: the kill came inside the save.
    const auto entries = folder_entries(folder.path);
    if (entries.size() > 3) ++killed_inside_save;
    const std::string after = read_file(folder / "minne.bin");
    if (after == old_bytes) {
      ++old_kept;
    } else if (after == new_bytes) {
      ++new_whole;
    } else {
      ADD_FAILURE() << "kill " << i << " of " << kills << " left " << after.size()
                    << " bytes that are neither the old file nor the new one";
    }
    remove_temporary_files(folder.path);
  }
  EXPECT_EQ(old_kept + new_whole, kills + 1);
  EXPECT_GT(new_whole, 0);
  // At least one kill must have landed inside a save for the test to have
  // tried anything; the kills are spread over a whole run, of which the save
  // is a large part.
  EXPECT_GT(killed_inside_save, 0) << old_kept << " old, " << new_whole << " new";
  std::printf("%d kills: %d kept the old file, %d left the new one, %d came inside a save\n",
              kills, old_kept, new_whole - 1, killed_inside_save);
}

}  // namespace
}  // namespace samtal
