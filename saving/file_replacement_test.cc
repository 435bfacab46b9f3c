/*
 * Tests replacement on real files in temporary folders, through links, devices, missing paths and
 * a file-size limit. The helper replace runs begin, write and finish in order and abandons after a
 * failed write; the signal case calls the steps itself to look at the actions in between. Folder
 * listings are compared whole, so a leftover temporary name or an unexpected backup fails a test
 * as wrong contents do.
 */
#include "saving/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "posix/file_io.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

// Replaces `name` with `bytes`; true when the replacement went through.
bool replace(const std::string& name, const std::string& bytes) {
  file_replacement file;
  // A begin that fails has cleaned up after itself, so there is nothing to abandon here.
  if (!begin_replacement(file, name)) return false;
  if (!write_all(file.fd, bytes)) {
    abandon_replacement(file);
    return false;
  }
  return finish_replacement(file);
}

TEST(file_replacement, replaces_the_file_a_link_leads_to_and_keeps_its_mode) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  write_file(folder / "mapp/riktig.bin", "gammalt");
  ASSERT_EQ(::chmod((folder / "mapp/riktig.bin").c_str(), 0640), 0);
  // The link's text is relative to the folder that holds the link. The escape \xE4 stops at g,
  // which is no hex digit; a letter from a to f there would join it.
  ASSERT_EQ(::symlink("mapp/riktig.bin", (folder / "genv\xE4g.bin").c_str()), 0);

  EXPECT_TRUE(replace(folder / "genv\xE4g.bin", "nytt"));
  struct stat st;
  // lstat looks at the link itself: a rename over the link's own name would leave a regular file
  // here.
  ASSERT_EQ(::lstat((folder / "genv\xE4g.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((folder / "mapp/riktig.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(folder / "mapp/riktig.bin"), "nytt");
  // The replaced file is kept beside it, with its mode.
  EXPECT_EQ(folder_entries(folder / "mapp"),
            (std::vector<std::string>{"riktig.bin", "riktig.bin~"}));
  EXPECT_EQ(read_file(folder / "mapp/riktig.bin~"), "gammalt");
  ASSERT_EQ(::stat((folder / "mapp/riktig.bin~").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder_entries(folder.path), (std::vector<std::string>{"genv\xE4g.bin", "mapp"}));

  // A new file gets the mode a newly created file gets.
  const mode_t mask = ::umask(022);
  // With the umask at 022 the mode is 0666 less 022, which is 0644, whatever umask the tests run
  // under.
  EXPECT_TRUE(replace(folder / "ny.bin", "nytt"));
  ::umask(mask);
  ASSERT_EQ(::stat((folder / "ny.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Writes past the file-size limit fail the replacement rather than end the
// process with SIGXFSZ, which keeps its default action here.
TEST(file_replacement, a_write_that_fails_leaves_the_old_file_and_no_debris) {
  temp_folder folder;
  write_file(folder / "minne.bin", "gammalt");
  ASSERT_EQ(::symlink("saknas.bin", (folder / "l\xE4nk.bin").c_str()), 0);
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so it can be raised again; 5000 bytes do not fit under 1000.
  small.rlim_cur = 1000;
  const auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The results are kept and checked once the limit is back, so that it cannot cut short the
  // report of a failed check.
  const bool replaced = replace(folder / "minne.bin", std::string(5000, 'x'));
  // Through a link that leads to no file: the file it would have created is
  // not left either.
  const bool created = replace(folder / "l\xE4nk.bin", std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(replaced);
  EXPECT_FALSE(created);
  EXPECT_EQ(read_file(folder / "minne.bin"), "gammalt");
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"l\xE4nk.bin", "minne.bin"}));
}

TEST(file_replacement, a_link_to_no_file_yet_creates_it_where_it_leads) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("mapp/ny.bin", (folder / "l\xE4nk.bin").c_str()), 0);
  EXPECT_TRUE(replace(folder / "l\xE4nk.bin", "nytt"));
  EXPECT_EQ(read_file(folder / "mapp/ny.bin"), "nytt");
  // No ny.bin~ appears, since there were no old contents to back up.
  EXPECT_EQ(folder_entries(folder / "mapp"), std::vector<std::string>{"ny.bin"});
}

void note_signal(int) {}

// The actions of the signals a replacement sees to are theirs again
// afterwards, whichever way it ended: a program's own handler is kept.
TEST(file_replacement, signal_actions_are_restored_afterwards) {
  temp_folder folder;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE};
  struct sigaction own {};
  own.sa_handler = note_signal;
  sigemptyset(&own.sa_mask);
  struct sigaction before[5];
  for (int i = 0; i < 5; ++i) {
    // SIGINT, SIGHUP and SIGPIPE, at even places, get the handler; for SIGTERM and SIGXFSZ the
    // null action only reads what they have.
    ASSERT_EQ(::sigaction(signals[i], i % 2 == 0 ? &own : nullptr, &before[i]), 0);
  }
  struct sigaction during {};
  file_replacement file;
  ASSERT_TRUE(begin_replacement(file, folder / "minne.bin"));
  ::sigaction(SIGXFSZ, nullptr, &during);
  EXPECT_EQ(during.sa_handler, SIG_IGN);
  ::sigaction(SIGINT, nullptr, &during);
  EXPECT_NE(during.sa_handler, note_signal);
  EXPECT_TRUE(finish_replacement(file));

  // The finish above created an empty minne.bin, so this begin meets an existing file.
  ASSERT_TRUE(begin_replacement(file, folder / "minne.bin"));
  abandon_replacement(file);
  // The missing folder makes begin itself fail, the third way to end.
  EXPECT_FALSE(begin_replacement(file, folder / "saknas/minne.bin"));
  for (int i = 0; i < 5; ++i) {
    // One sigaction call reads the action left behind and puts back the one from before the test.
    struct sigaction after {};
    ::sigaction(signals[i], &before[i], &after);
    EXPECT_EQ(after.sa_handler, i % 2 == 0 ? note_signal : before[i].sa_handler)
        << signals[i];
  }
}

TEST(file_replacement, names_that_cannot_be_written_change_nothing) {
  temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  file_replacement file;
  EXPECT_FALSE(begin_replacement(file, folder / "mapp.bin"));
  EXPECT_FALSE(begin_replacement(file, folder / "saknas/minne.bin"));
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"mapp.bin"});
}

TEST(file_replacement, a_device_is_written_directly) {
  temp_folder folder;
  ASSERT_EQ(::symlink("/dev/full", (folder / "full.bin").c_str()), 0);
  // /dev/full can be opened but fails writes with ENOSPC, so the failure comes after begin.
  EXPECT_FALSE(replace(folder / "full.bin", "nytt"));
  ASSERT_EQ(::symlink("/dev/null", (folder / "null.bin").c_str()), 0);
  EXPECT_TRUE(replace(folder / "null.bin", "nytt"));
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"full.bin", "null.bin"}));
}

}  // namespace
}  // namespace samtal
