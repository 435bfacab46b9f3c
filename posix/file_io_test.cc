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

TEST(file_io, names_are_opened_relative_to_their_folder) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  struct {
    std::string path;
    std::string name;  // empty: no folder can be opened
    std::string folder_entry;  // an entry the folder must hold, if any
  } cases[] = {
      {folder / "mapp/minne.bin", "minne.bin", ""},
      {"/minne.bin", "minne.bin", "proc"},
      {folder / "mapp/", "", ""},
      {folder / "saknas/minne.bin", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string name;
    const int fd = open_folder_of(c.path, name);
    EXPECT_EQ(fd >= 0, !c.name.empty()) << c.path;
    if (fd < 0) continue;
    EXPECT_EQ(name, c.name);
    struct stat st;
    if (!c.folder_entry.empty()) {
      EXPECT_EQ(::fstatat(fd, c.folder_entry.c_str(), &st, 0), 0) << c.path;
    }
    ::close(fd);
  }
  // A bare name is in the working folder.
  std::string name;
  const int here = open_folder_of("minne.bin", name);
  ASSERT_GE(here, 0);
  struct stat a, b;
  ASSERT_EQ(::fstat(here, &a), 0);
  ASSERT_EQ(::stat(".", &b), 0);
  EXPECT_TRUE(same_file(a, b));
  ::close(here);
}

TEST(file_io, opening_to_write_never_waits_and_tells_descriptors_apart) {
  testing::temp_folder folder;
  const int dir = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  errno = 0;
  EXPECT_EQ(open_without_waiting(dir, "fifo", O_WRONLY, 0, false), -1);
  EXPECT_EQ(errno, ENXIO);

  // A link into an open descriptor is followed only when asked for.
  ASSERT_EQ(::symlink("/proc/self/fd/1", (folder / "ut").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder / "null").c_str()), 0);
  if (testing::links_into_descriptors_told_apart()) {
    errno = 0;
    EXPECT_EQ(open_without_waiting(dir, "ut", O_WRONLY, 0, false), -1);
    EXPECT_EQ(errno, ELOOP);
  }
  for (const char* name : {"ut", "null"}) {
    const int fd = open_without_waiting(dir, name, O_WRONLY, 0, std::string(name) == "ut");
    EXPECT_GE(fd, 0) << name;
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
  }
  ::close(dir);
}

TEST(file_io, a_file_opened_through_a_link_is_found_in_its_folder) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  testing::write_file(folder / "mapp/riktig", "x");
  ASSERT_EQ(::symlink("mapp/riktig", (folder / "l\xE4nk").c_str()), 0);
  const int fd = ::open((folder / "l\xE4nk").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string name;
  const int holding = open_folder_holding(fd, name);
  ASSERT_GE(holding, 0);
  EXPECT_EQ(name, "riktig");
  struct stat in_folder, opened;
  ASSERT_EQ(::fstatat(holding, name.c_str(), &in_folder, 0), 0);
  ASSERT_EQ(::fstat(fd, &opened), 0);
  EXPECT_TRUE(same_file(in_folder, opened));
  ::close(holding);

  // Once the name is gone, there is no folder to find; nor for a pipe.
  ASSERT_EQ(::unlink((folder / "mapp/riktig").c_str()), 0);
  EXPECT_EQ(open_folder_holding(fd, name), -1);
  ::close(fd);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_EQ(open_folder_holding(pipe_ends[1], name), -1);
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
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
  EXPECT_EQ(testing::folder_entries(folder.path), names);
  ::close(dir);
}

}  // namespace
}  // namespace samtal
