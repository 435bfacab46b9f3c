/*
 * Saves trees to new files in temporary folders and checks the result struct, the bytes written
 * and the folder's full listing. The listing is what shows that no temporary file stays behind,
 * after a save that worked or one that failed. Failures come from a folder that does not exist and
 * from disk calls made to fail through failing_disk.
 */
#include "saving/memory_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "posix/failing_disk.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::build_top_level_list;
using testing::build_worked_example;
using testing::read_file;
using testing::saved_bytes;
using testing::temp_folder;
using testing::write_file;

class memory_save : public ::testing::Test {
 protected:
  // The tests share one store, so a tree left by an earlier test would otherwise be saved along
  // with this one's.
  void SetUp() override { testing::forget_memory(); }
  temp_folder folder;
};

// A new file under the first free name of a series, never over anything that
// has a name already: a file, a folder, a link (even one to no file).
TEST_F(memory_save, a_new_file_takes_the_first_free_name_of_its_series) {
  build_top_level_list(40);  // beyond the format's limit: with a trailer
  const std::string bytes = saved_bytes(memory_root);
  ASSERT_EQ(bytes.substr(bytes.size() - 4), "sam1");
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  // The search starts at the plain name, not after the highest number: with r.1.bin and r.2.bin
  // taken, r.bin is still the answer.
  const struct {
    const char* what;
    // A last "/" asks for a folder and "@" for a link; the mark is cut off before the entry is
    // made.
    std::vector<std::string> taken;  // made before, as files, folders or links
    std::string written;             // the name it gets
  } cases[] = {
      {"a free name", {}, "r.bin"},
      {"the name taken by a file", {"r.bin"}, "r.1.bin"},
      {"names taken by a file, a folder and a link to no file",
       {"r.bin", "r.1.bin/", "r.2.bin@"}, "r.3.bin"},
      {"a free name among taken ones", {"r.1.bin", "r.2.bin"}, "r.bin"},
  };
  for (const auto& c : cases) {
    temp_folder here;
    std::vector<std::string> entries{c.written};
    for (std::string name : c.taken) {
      const char kind = name.back();
      if (kind == '/' || kind == '@') name.pop_back();
      if (kind == '/') {
        ASSERT_EQ(::mkdir((here / name).c_str(), 0755), 0);
      } else if (kind == '@') {
        // The link's target does not exist, so a check that follows links would wrongly find the
        // name free.
        ASSERT_EQ(::symlink("saknas", (here / name).c_str()), 0);
      } else {
        write_file(here / name, "upptagen");
      }
      entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    const new_memory_file made = write_new_memory_file(here / "r", "", memory_root);
    EXPECT_TRUE(made.written.opened && made.written.whole) << c.what;
    EXPECT_EQ(made.written.records, 80u) << c.what;
    EXPECT_EQ(made.name, here / c.written) << c.what;
    EXPECT_TRUE(read_file(here / c.written) == bytes) << c.what;
    EXPECT_EQ(testing::folder_entries(here.path), entries) << c.what;
    for (const auto& name : c.taken) {
      if (name.back() != '/' && name.back() != '@') {
        EXPECT_EQ(read_file(here / name), "upptagen") << c.what;
      }
    }
  }
  // A bare stem goes in the working folder, and keeps its own name.
  testing::forget_memory();
  // The working folder belongs to the whole process, so it is put back right after the save,
  // before any check.
  const std::filesystem::path working = std::filesystem::current_path();
  std::filesystem::current_path(folder / "mapp");
  // A tree of no nodes is still a whole save, of an empty file.
  const new_memory_file empty = write_new_memory_file("tom", "", no_node);
  std::filesystem::current_path(working);
  EXPECT_EQ(empty.name, "tom.bin");
  EXPECT_TRUE(empty.written.whole);
  EXPECT_EQ(read_file(folder / "mapp/tom.bin"), "");
}

TEST_F(memory_save, a_new_file_that_cannot_be_written_leaves_nothing) {
  build_worked_example();
  // With r.bin taken, a save that got through would show up as r.1.bin in the listing.
  write_file(folder / "r.bin", "upptagen");
  const new_memory_file no_folder = write_new_memory_file(folder / "saknas/r", "", memory_root);
  EXPECT_FALSE(no_folder.written.opened);
  EXPECT_EQ(no_folder.name, "");
  const struct {
    disk_call call;
    int error;
  } faults[] = {
      {disk_call::write, ENOSPC},
      {disk_call::fsync, EIO},
      {disk_call::link_at, EPERM},
  };
  // Each fault strikes once the temporary file is open, hence opened without whole.
  for (const auto& f : faults) {
    failing_disk disk({f.call, 1, f.error});
    const new_memory_file made = write_new_memory_file(folder / "r", "", memory_root);
    // Shows the fault was really met, so that the checks below test a failed call.
    EXPECT_TRUE(disk.failed());
    EXPECT_TRUE(made.written.opened);
    EXPECT_FALSE(made.written.whole);
    EXPECT_EQ(made.name, "");
    EXPECT_EQ(testing::folder_entries(folder.path), std::vector<std::string>{"r.bin"});
  }
  EXPECT_EQ(read_file(folder / "r.bin"), "upptagen");
}

}  // namespace
}  // namespace samtal
