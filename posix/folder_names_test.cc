/*
 * Fills a temporary folder with names that should and should not be listed, then checks the whole
 * list, order included.
 */
#include "posix/folder_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/test_memory.h"

namespace samtal {
namespace {

TEST(folder_names, regular_files_with_the_suffix_without_it_in_byte_order) {
  testing::temp_folder folder;
  for (const char* name : {"minne.bin", "a.bin", "B.bin", "minne.bin~", "x.txt"}) {
    testing::write_file(folder / name, "");
  }
  // The right suffix, but a folder and so not a regular file.
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  testing::write_file(folder / ".bin", "");  // nothing before the suffix
  ASSERT_EQ(::symlink("a.bin", (folder / "till-a.bin").c_str()), 0);
  // No file "saknas" exists, so this link leads nowhere and is left out.
  ASSERT_EQ(::symlink("saknas", (folder / "bruten.bin").c_str()), 0);
  // Byte order puts "B" (66) before "a" (97).
  EXPECT_EQ(names_with_suffix(folder.path, ".bin"),
            (std::vector<std::string>{"B", "a", "minne", "till-a"}));
  EXPECT_EQ(names_with_suffix(folder / "saknas", ".bin"), std::vector<std::string>{});
}

}  // namespace
}  // namespace samtal
