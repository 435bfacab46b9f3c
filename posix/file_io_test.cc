/*
 * Exercises the file helpers on real files in a temporary folder and on /dev/full. Data goes out
 * through write_all and comes back through read_whole. The unique-name helpers take an open folder
 * and rewrite the name given to them, which is then compared with what the folder holds.
 */
#include "posix/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

TEST(file_io, writes_and_reads_back_whole_files) {
  testing::temp_folder folder;
  // More than the 64 KiB that read_whole starts with, so its room comes from the file's size: 1
  // byte already held + 200,000 + 1 = 200,002.
  std::string bytes(200'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const int out = ::open((folder / "f").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(out, 0);
  EXPECT_TRUE(write_all(out, bytes));
  ::close(out);

  const int in = ::open((folder / "f").c_str(), O_RDONLY);
  ASSERT_GE(in, 0);
  std::vector<unsigned char> read = {'x'};
  EXPECT_TRUE(read_whole(in, read));
  ::close(in);
  EXPECT_EQ(std::string(read.begin(), read.end()), "x" + bytes);
}

TEST(file_io, a_full_device_fails_the_write) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  errno = 0;
  EXPECT_FALSE(write_all(fd, "hej"));
  EXPECT_EQ(errno, ENOSPC);
  ::close(fd);
}

TEST(file_io, unique_files_are_new_and_private) {
  testing::temp_folder folder;
  const int dir = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string name = ".tmp-XXXXXX";
    const int fd = create_unique_file(dir, name);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(name.substr(0, 5), ".tmp-");
    EXPECT_NE(name, ".tmp-XXXXXX");
    names.push_back(name);
    ::close(fd);
  }
  std::sort(names.begin(), names.end());
  // Equal lists mean that the twenty names all differ and that nothing else was left behind.
  EXPECT_EQ(testing::folder_entries(folder.path), names);

  // A second name for a file: new, beside it, the same file.
  testing::write_file(folder / "f", "x");
  std::string second = ".tmp-XXXXXX";
  ASSERT_TRUE(link_unique(dir, "f", second));
  EXPECT_EQ(second.substr(0, 5), ".tmp-");
  struct stat a, b;
  ASSERT_EQ(::stat((folder / "f").c_str(), &a), 0);
  ASSERT_EQ(::stat((folder / second).c_str(), &b), 0);
  EXPECT_TRUE(same_file(a, b));
  std::string none = ".tmp-XXXXXX";
  // A missing source fails with ENOENT, not EEXIST, so no further names are tried.
  EXPECT_FALSE(link_unique(dir, "saknas", none));
  ::close(dir);
}

}  // namespace
}  // namespace samtal
