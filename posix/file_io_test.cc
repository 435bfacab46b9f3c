#include "posix/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

TEST(file_io, writes_and_reads_back_whole_files) {
  testing::temp_folder folder;
  std::string bytes(200'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const int out = ::open((folder / "f").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(out, 0);
  EXPECT_TRUE(write_all(out, bytes));
  ::close(out);

  const int in = open_for_reading(folder / "f");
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

TEST(file_io, opening_refuses_folders_and_never_waits) {
  testing::temp_folder folder;
  errno = 0;
  EXPECT_EQ(open_for_reading(folder.path), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(open_for_reading(folder / "saknas"), -1);
  EXPECT_EQ(errno, ENOENT);

  // A FIFO that nobody writes to opens at once and reads as empty.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  const int fd = open_for_reading(folder / "fifo");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(read_whole(fd, bytes));
  EXPECT_TRUE(bytes.empty());
  ::close(fd);
}

}  // namespace
}  // namespace samtal
