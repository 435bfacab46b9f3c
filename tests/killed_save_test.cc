// The real program killed (SIGKILL) at many moments while it loads and saves
// a large memory over an existing file: afterwards the file of that name holds
// exactly its old bytes or exactly the new ones, never a mix or a stub. And
// ended by the signals a program can see to during a save, which leave no
// temporary file either.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::scaled;
using testing::write_file;


void remove_temporary_files(const std::string& folder) {
  for (const auto& name : folder_entries(folder)) {
    if (name.rfind(".samtal-", 0) == 0) ::unlink((folder + "/" + name).c_str());
  }
}

// Writes stor.bin, a memory of a million records (fewer when scaled down),
// and returns its bytes. Records whose keys are all infinite load as one long
// top-level list, which a save writes with keys of its own: the new file
// differs from the loaded one and from the old one in every record.
std::string write_big_memory(const testing::temp_folder& folder) {
  const int records = scaled(1'000'000);
  std::string big;
  big.reserve(static_cast<std::size_t>(records) * 13);
  for (int i = 0; i < records; ++i) {
    big += record(std::numeric_limits<double>::infinity(), "abcd");
  }
  write_file(folder / "stor.bin", big);
  return big;
}

const std::string old_bytes = record(1e-6, "gamla") + record(3e-6, "ord");

bool holds_temporary_file(const std::string& folder) {
  for (const auto& name : folder_entries(folder)) {
    if (name.rfind(".samtal-", 0) == 0) return true;
  }
  return false;
}

TEST(killed_save, the_file_is_the_old_one_or_the_new_one_whole) {
  testing::temp_folder folder;
  const std::string big = write_big_memory(folder);

  // An uninterrupted run gives the new bytes, and its length spreads the
  // kills over the whole run: start, load, save and rename.
  const auto started = std::chrono::steady_clock::now();
  const auto whole = testing::run_samtal(folder.path, "1 stor\n3 ny\n4\n");
  const auto run_length = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(whole.exit_status, 0);
  const std::string new_bytes = read_file(folder / "ny.bin");
  ASSERT_EQ(new_bytes.size(), big.size());
  ASSERT_NE(new_bytes, big);

  int old_kept = 0, new_whole = 0, killed_inside_save = 0;
  // The latest delay that kept the old file and the earliest that left the
  // new one: the save's rename lies between them.
  auto last_old = std::chrono::steady_clock::duration::zero();
  auto first_new = run_length;
  auto kill_after = [&](std::chrono::steady_clock::duration delay, bool wait_for_end) {
    write_file(folder / "minne.bin", old_bytes);
    const pid_t child = testing::start_samtal(folder.path, "1 stor\n3 minne\n4\n");
    if (!wait_for_end) {
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (wait_for_end) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A temporary file left beside the name: the kill came inside the save.
    if (holds_temporary_file(folder.path)) ++killed_inside_save;
    const std::string after = read_file(folder / "minne.bin");
    if (after == old_bytes) {
      ++old_kept;
      last_old = std::max(last_old, delay);
    } else if (after == new_bytes) {
      ++new_whole;
      first_new = std::min(first_new, delay);
    } else {
      ADD_FAILURE() << "a kill after " << std::chrono::duration<double>(delay).count()
                    << " s left " << after.size()
                    << " bytes that are neither the old file nor the new one";
    }
    remove_temporary_files(folder.path);
  };

  // Kills spread over a whole run, then, should none have come inside the
  // save, as many again between the last kill that kept the old file and
  // the first that left the new one.
  constexpr int kills = 40;
  for (int i = 0; i < kills; ++i) kill_after(run_length * i / kills, false);
  if (killed_inside_save == 0) {
    for (int i = 0; i < kills; ++i) {
      kill_after(last_old + (first_new - last_old) * i / kills, false);
    }
  }
  kill_after(run_length, true);  // not killed: it must end with the new file

  EXPECT_GT(killed_inside_save, 0) << old_kept << " old, " << new_whole << " new";
  std::printf("%d kills: %d kept the old file, %d left the new one, %d came inside a save\n",
              old_kept + new_whole - 1, old_kept, new_whole - 1, killed_inside_save);
}

// SIGINT, SIGTERM and SIGHUP sent while the temporary file of a save exists:
// the program removes it and ends by that signal, and the file of that name
// is still the old one (or already the new one, whole). A signal the program
// was started to ignore goes on being ignored, and the save completes.
TEST(killed_save, a_signal_during_a_save_leaves_no_temporary_file) {
  testing::temp_folder folder;
  write_big_memory(folder);
  write_file(folder / "minne.bin", old_bytes);
  const auto whole = testing::run_samtal(folder.path, "1 stor\n3 minne\n4\n");
  ASSERT_EQ(whole.exit_status, 0);
  const std::string new_bytes = read_file(folder / "minne.bin");
  const struct {
    int signal;
    bool ignored;  // started ignoring it
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    // The save takes a moment; a run whose save passes unseen is repeated.
    bool seen_inside_save = false;
    for (int attempt = 0; attempt < 20 && !seen_inside_save; ++attempt) {
      write_file(folder / "minne.bin", old_bytes);
      ::unlink((folder / "minne.bin~").c_str());
      const pid_t child = testing::start_samtal(folder.path, "1 stor\n3 minne\n4\n",
                                                c.ignored ? c.signal : 0);
      int status = 0;
      for (;;) {
        if (holds_temporary_file(folder.path)) {
          seen_inside_save = true;
          ::kill(child, c.signal);
          break;
        }
        if (::waitpid(child, &status, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      if (!seen_inside_save) continue;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // Seen just before its end, the save may have ended before the signal
      // came: that run did not test the signal.
      if (!c.ignored && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
          !holds_temporary_file(folder.path)) {
        seen_inside_save = false;
        continue;
      }
      const std::string after = read_file(folder / "minne.bin");
      if (c.ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.signal;
        EXPECT_TRUE(after == new_bytes) << c.signal;
      } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "signal " << c.signal << ", status " << status;
        EXPECT_TRUE(after == old_bytes || after == new_bytes)
            << "signal " << c.signal << " left " << after.size() << " bytes";
      }
      // The old file is kept beside the new one once the save is done (a
      // signal that comes between the save's two renames leaves none).
      std::vector<std::string> entries{"minne.bin", "stor.bin"};
      if (after == new_bytes && (c.ignored || testing::file_exists(folder / "minne.bin~"))) {
        EXPECT_EQ(read_file(folder / "minne.bin~"), old_bytes) << "signal " << c.signal;
        entries.insert(entries.begin() + 1, "minne.bin~");
      }
      EXPECT_EQ(folder_entries(folder.path), entries) << "signal " << c.signal;
      remove_temporary_files(folder.path);
    }
    EXPECT_TRUE(seen_inside_save) << "no save of 20 was seen to signal " << c.signal;
  }
}

}  // namespace
}  // namespace samtal
