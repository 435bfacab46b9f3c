// The real program saving onto a disk that fills up: a small tmpfs mounted
// for the test (root only). The save says it failed, the file of that name
// keeps its old bytes and no temporary file is left; a rescue save that
// does not fit says so on standard error, and leaves nothing either.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/terminal_session.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::run_samtal;
using testing::write_file;

using namespace testing::texts;

const std::string failed_save = "Skriver till fil...Kunde inte spara!";
const std::string old_bytes("\x8D\xED\xB5\xA0\xF7\xC6\xB0\x3E" "gamla", 13);

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() &&
         s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class full_disk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "mounting the small tmpfs this test fills needs root";
    }
    if (::mount("samtal-test", folder.path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=128k,mode=0755") != 0) {
      const int error = errno;
      if (error == EPERM) {
        GTEST_SKIP() << "not allowed to mount a tmpfs here: " << std::strerror(error);
      }
      FAIL() << "cannot mount a tmpfs: " << std::strerror(error);
    }
    mounted = true;
  }

  void TearDown() override {
    if (mounted) ::umount2(folder.path.c_str(), MNT_DETACH);
  }

  // Writes to `name` until the disk takes no more.
  void fill_disk(const std::string& name) {
    const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

  testing::temp_folder folder;  // the mount point
  bool mounted = false;
};

// Lines enough for a memory twice the size of the disk: 200 sentences of
// 100 chunks, 20,000 records of 13 bytes.
std::string long_conversation(const std::string& save_as) {
  std::string script = "2\n";
  for (int i = 0; i < 200; ++i) {
    script += std::to_string(1000 + i) + std::string(396, 'x') + "\n";
  }
  return script + "avsluta\n" + save_as + "\n";
}

TEST_F(full_disk, a_save_that_does_not_fit_fails_and_keeps_the_old_file) {
  // After a conversation the program asks again; the input ends there.
  const std::string after_conversation =
      save_prompt + failed_save + save_prompt + goodbye;
  const std::string after_menu_save = save_prompt + failed_save + menu;
  struct {
    const char* what;
    std::string input;
    bool disk_filled_first;
    std::string output_end;
    std::vector<std::string> files_after;
  } cases[] = {
      {"the disk fills while an old file is replaced", long_conversation("minne"),
       false, after_conversation, {"minne.bin"}},
      {"the disk fills while a new file is written", long_conversation("ny"),
       false, after_conversation, {"minne.bin"}},
      {"the disk is full before the save begins", "2\nhej\navsluta\nminne\n",
       true, after_conversation, {"fyllnad", "minne.bin"}},
      {"a save from the menu over the file just loaded", "1 minne\n3 minne\n4\n",
       true, after_menu_save, {"fyllnad", "minne.bin"}},
  };
  for (const auto& c : cases) {
    for (const auto& name : folder_entries(folder.path)) {
      ASSERT_EQ(::unlink((folder / name).c_str()), 0) << c.what;
    }
    write_file(folder / "minne.bin", old_bytes);
    if (c.disk_filled_first) fill_disk("fyllnad");
    const auto run = run_samtal(folder.path, c.input);
    EXPECT_EQ(run.exit_status, 0) << c.what;
    EXPECT_TRUE(ends_with(run.output, c.output_end))
        << c.what << ", output ends: "
        << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 120));
    const std::string after = read_file(folder / "minne.bin");
    EXPECT_TRUE(after == old_bytes)
        << c.what << ": minne.bin holds " << after.size() << " bytes, not its old "
        << old_bytes.size();
    EXPECT_EQ(folder_entries(folder.path), c.files_after) << c.what;
  }
}

// A SIGTERM in a conversation at a terminal, on a disk that is full, or
// too small for the memory: the rescue save fails there and says why on
// standard error, the memory loaded keeps its bytes, and nothing is left
// behind. With the current and home folders on that disk too, the
// conversation is lost and that is said; with a home folder elsewhere, the
// rescue lands there.
TEST_F(full_disk, a_rescue_save_that_does_not_fit_fails_and_leaves_all_as_it_was) {
  std::string big;  // 100 KiB of the 128 KiB: its copy cannot fit beside it
  for (int i = 0; i < 7700; ++i) {
    big += testing::record(std::numeric_limits<double>::infinity(), "abcd");
  }
  const struct {
    const char* what;
    std::string memory;
    bool disk_filled_first;
    std::vector<std::string> files;
    bool home_elsewhere;
  } cases[] = {
      {"the disk is full before the rescue", old_bytes, true,
       {".inputrc", "fyllnad", "minne.bin"}, false},
      {"the disk fills during the rescue", big, false, {".inputrc", "minne.bin"}, false},
      {"the disk is full, the home folder elsewhere", old_bytes, true,
       {".inputrc", "fyllnad", "minne.bin"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : folder_entries(folder.path)) {
      ASSERT_EQ(::unlink((folder / name).c_str()), 0);
    }
    testing::use_plain_line_editor(folder);
    write_file(folder / "minne.bin", c.memory);
    if (c.disk_filled_first) fill_disk("fyllnad");
    testing::terminal_session t;
    testing::program_start how;
    how.arguments = {"minne"};
    testing::temp_folder home;
    if (c.home_elsewhere) how.settings = {"HOME=" + home.path, "INPUTRC=" + (folder / ".inputrc")};
    testing::start(t, folder, how);
    ASSERT_TRUE(testing::begin_conversation(t));
    t.type("god natt\r");
    EXPECT_TRUE(t.shows(">?"));
    EXPECT_TRUE(t.shows("\r\n>"));
    ::kill(t.child, SIGTERM);
    EXPECT_TRUE(t.shows("\r\nsamtal: kunde inte spara minnet i minne.autosparad.bin (disken \xC3\xA4r "
                        "full)\r\n"));
    if (c.home_elsewhere) {
      // The memory loaded and what the conversation taught: three nodes.
      EXPECT_TRUE(t.shows("samtal: sparade 3 noder i " + home.path + "/minne.autosparad.bin\r\n"));
      EXPECT_EQ(read_file(home / "minne.autosparad.bin").substr(0, c.memory.size()), c.memory);
    } else {
      EXPECT_TRUE(t.shows("samtal: samtalet gick f\xC3\xB6rlorat: minnet kunde inte sparas "
                          "n\xC3\xA5gonstans\r\n"));
    }
    EXPECT_TRUE(testing::ended_by(t.ended(), SIGTERM));
    EXPECT_EQ(t.screen.substr(t.seen), "");
    EXPECT_TRUE(read_file(folder / "minne.bin") == c.memory);
    EXPECT_EQ(folder_entries(folder.path), c.files);
  }
}

}  // namespace
}  // namespace samtal
