/*
 * Checks the mark against real files and, in one case, a second process. A mark is asked about
 * through a descriptor that itself holds one, so each test keeps its first descriptor open while
 * others come and go. The identity passed to mark_memory_file is taken by status_of beforehand.
 */
#include "posix/memory_mark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::temp_folder;
using testing::write_file;

struct stat status_of(const std::string& path) {
  // Zeroed, so that a failed stat leaves a mode that is no regular file's, which mark_memory_file
  // refuses.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

TEST(memory_mark, a_mark_is_seen_from_another_description_and_goes_with_it) {
  temp_folder folder;
  write_file(folder / "minne.bin", "abc");
  const struct stat file = status_of(folder / "minne.bin");
  const int first = mark_memory_file(folder / "minne.bin", file);
  ASSERT_GE(first, 0);
  // A description's own lock never conflicts with itself, so a lone mark goes unseen by its
  // holder.
  EXPECT_FALSE(marked_elsewhere(first));
  // Opening the file again gives a new description, whose lock counts as another's even within one
  // process.
  const int second = mark_memory_file(folder / "minne.bin", file);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(marked_elsewhere(first));
  EXPECT_TRUE(marked_elsewhere(second));
  ::close(second);
  EXPECT_FALSE(marked_elsewhere(first));

  // A process that holds a mark and is killed leaves none.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child must open the file itself: the copy of `first` it inherits shares the parent's
    // description and would not show as another mark. It leaves by _exit, so it never runs the
    // rest of the tests.
    if (mark_memory_file(folder / "minne.bin", file) < 0) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  while (!marked_elsewhere(first)) ::usleep(1000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Asked only after waitpid, when the child has ended and its descriptors are closed.
  EXPECT_FALSE(marked_elsewhere(first));
  ::close(first);
}

TEST(memory_mark, a_mark_blocks_nothing_and_marks_only_the_file_expected) {
  temp_folder folder;
  write_file(folder / "minne.bin", "abc");
  write_file(folder / "annan.bin", "def");
  const struct stat file = status_of(folder / "minne.bin");
  const int fd = mark_memory_file(folder / "minne.bin", file);
  ASSERT_GE(fd, 0);
  // The file is written, renamed over and read as ever.
  write_file(folder / "minne.bin", "ny");
  // The rename gives the name to a file with another inode, so `file` no longer describes what is
  // found there.
  EXPECT_EQ(std::rename((folder / "annan.bin").c_str(), (folder / "minne.bin").c_str()), 0);
  EXPECT_EQ(testing::read_file(folder / "minne.bin"), "def");
  // The name now leads to another file: that one is not marked.
  EXPECT_EQ(mark_memory_file(folder / "minne.bin", file), -1);
  EXPECT_EQ(mark_memory_file(folder / "saknas.bin", file), -1);
  ::close(fd);
}

}  // namespace
}  // namespace samtal
