/*
 * Checks the link rule alone on made-up stat results, then the opening functions on real folders,
 * FIFOs and links in a temporary folder. Expected folders are compared by device and inode through
 * same_file, as a descriptor carries no path to compare. open_named can leave descriptors in the
 * named_file even when it fails, so the tests finish with close_named; what open_folder_at and
 * open_for_reading return is closed directly.
 */
#include "posix/named_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "posix/file_io.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

TEST(named_file, a_link_is_followed_only_where_it_cannot_be_a_trap) {
  const uid_t me = ::geteuid();
  const uid_t other = me + 1;
  const uid_t third = me + 2;
  // One ground is enough to allow a link, and the sticky bit plays no part. 0755 & 0022 is 0, so
  // another's link passes; 0775 & 0022 is 0020, and with the link's owner neither this user nor
  // the folder's owner it is refused.
  const struct {
    const char* what;
    uid_t link_owner;
    uid_t folder_owner;
    mode_t folder_mode;
    bool followed;
  } cases[] = {
      {"one's own link, in a folder everyone may write", me, other, 01777, true},
      {"the folder owner's link", other, other, 0777, true},
      {"another's link, in a folder no one else may write", other, me, 0755, true},
      {"another's link, in a third user's private folder", other, third, 0700, true},
      {"another's link, in a group's folder", other, me, 0775, false},
      {"another's link, in a group's folder without the sticky bit", other, me, 02775, false},
      {"another's link, in a folder others may write", other, me, 0757, false},
      {"another's link, in a sticky folder everyone may write", other, third, 01777, false},
  };
  for (const auto& c : cases) {
    struct stat link {}, folder {};
    link.st_mode = S_IFLNK | 0777;
    link.st_uid = c.link_owner;
    folder.st_mode = S_IFDIR | c.folder_mode;
    folder.st_uid = c.folder_owner;
    EXPECT_EQ(may_follow_link(link, folder), c.followed) << c.what;
  }
}

TEST(named_file, opening_refuses_folders_and_never_waits) {
  testing::temp_folder folder;
  errno = 0;
  // A folder can be opened with O_RDONLY; the fstat after the open is what turns it into EISDIR.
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

  // Without a reader it cannot be opened for writing.
  named_file named;
  errno = 0;
  // O_NONBLOCK makes this open fail at once instead of waiting for a reader.
  EXPECT_FALSE(open_named(folder / "fifo", O_WRONLY, named));
  EXPECT_EQ(errno, ENXIO);
  EXPECT_FALSE(named.absent);
  close_named(named);
}

TEST(named_file, names_are_opened_relative_to_their_folder) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  // In `/minne.bin` the last slash is at 0 and the text before it is empty, so the folder has to
  // be given as `/`; finding `proc` there shows that it was. A path that ends in a slash and an
  // empty path leave no name and fail before any folder is opened.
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
    const int fd = open_folder_at(AT_FDCWD, c.path, name);
    EXPECT_EQ(fd >= 0, !c.name.empty()) << c.path;
    if (fd < 0) continue;
    EXPECT_EQ(name, c.name);
    struct stat st;
    if (!c.folder_entry.empty()) {
      EXPECT_EQ(::fstatat(fd, c.folder_entry.c_str(), &st, 0), 0) << c.path;
    }
    ::close(fd);
  }
  // A bare name is in the working folder; a relative path, in the folder it
  // is relative to.
  std::string name;
  const int here = open_folder_at(AT_FDCWD, "minne.bin", name);
  ASSERT_GE(here, 0);
  struct stat a, b;
  ASSERT_EQ(::fstat(here, &a), 0);
  ASSERT_EQ(::stat(".", &b), 0);
  EXPECT_TRUE(same_file(a, b));
  ::close(here);
  const int base = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(base, 0);
  const int inner = open_folder_at(base, "mapp/minne.bin", name);
  ASSERT_GE(inner, 0);
  ASSERT_EQ(::fstat(inner, &a), 0);
  ASSERT_EQ(::stat((folder / "mapp").c_str(), &b), 0);
  EXPECT_TRUE(same_file(a, b));
  ::close(inner);
  ::close(base);
}

// Where a name leads: the folder and the name of the file a chain of links
// ends at, or where a file would go that does not exist yet; a link into an
// open descriptor is opened through.
TEST(named_file, links_are_followed_to_the_folder_that_holds_the_file) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  testing::write_file(folder / "mapp/riktig", "x");
  // A relative link text is resolved from the folder that holds the link, not the working folder.
  // The escaped byte is not valid UTF-8: names pass through as plain bytes.
  ASSERT_EQ(::symlink("mapp/riktig", (folder / "l\xE4nk").c_str()), 0);
  ASSERT_EQ(::symlink("l\xE4nk", (folder / "kedja").c_str()), 0);
  ASSERT_EQ(::symlink("mapp/ny", (folder / "till-ingen").c_str()), 0);
  ASSERT_EQ(::symlink("saknas/ny", (folder / "till-ingen-mapp").c_str()), 0);
  ASSERT_EQ(::symlink("slinga", (folder / "slinga").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (folder / "null").c_str()), 0);
  ASSERT_EQ(::symlink("/proc/self/fd/1", (folder / "ut").c_str()), 0);
  // `kedja` takes two rounds, to the first link and then to mapp/riktig. `till-ingen-mapp` fails
  // while the link is being followed, so folder and name stay the link's own and `absent` stays
  // false, though errno is ENOENT. `slinga` leads back to itself until the rounds run out. `ut`
  // stops at the link `1` in /proc/self/fd, which the system opens through.
  const struct {
    const char* name;
    bool opened;
    std::string folder;  // where the last name is, when one is reached
    std::string last;
    bool absent;
    bool through_descriptor;
  } cases[] = {
      {"l\xE4nk", true, folder / "mapp", "riktig", false, false},
      {"kedja", true, folder / "mapp", "riktig", false, false},
      {"till-ingen", false, folder / "mapp", "ny", true, false},
      {"till-ingen-mapp", false, folder.path, "till-ingen-mapp", false, false},
      {"slinga", false, folder.path, "slinga", false, false},
      {"null", true, "/dev", "null", false, false},
      {"ut", true, "/proc/self/fd", "1", false, true},
  };
  for (const auto& c : cases) {
    named_file named;
    EXPECT_EQ(open_named(folder / c.name, O_WRONLY | O_NOCTTY, named), c.opened) << c.name;
    EXPECT_EQ(named.fd >= 0, c.opened) << c.name;
    if (named.fd >= 0) {
      EXPECT_EQ(::fcntl(named.fd, F_GETFL) & O_NONBLOCK, 0) << c.name;
    }
    EXPECT_EQ(named.absent, c.absent) << c.name;
    EXPECT_EQ(named.through_descriptor, c.through_descriptor) << c.name;
    EXPECT_EQ(named.name, c.last) << c.name;
    struct stat in_folder, expected;
    ASSERT_GE(named.folder, 0) << c.name;
    ASSERT_EQ(::fstat(named.folder, &in_folder), 0);
    ASSERT_EQ(::stat(c.folder.c_str(), &expected), 0);
    EXPECT_TRUE(same_file(in_folder, expected)) << c.name;
    close_named(named);
  }
  // `till-ingen` led to mapp/ny, and looking for it must not have created it.
  EXPECT_EQ(testing::folder_entries(folder / "mapp"), std::vector<std::string>{"riktig"});
}

}  // namespace
}  // namespace samtal
