// The memory a save replaces is kept as NAME.bin~ beside it: the real
// programs' saves over an existing file, with the exact bytes and modes of
// both files afterwards, and a reader that reads NAME.bin over and over
// while saves replace it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::folder_entries;
using testing::read_file;
using testing::record;
using testing::run_command;
using testing::run_samtal;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every way of saving over yesterday's memory keeps it as minne.bin~, whole
// and with its mode, in place of an older one; where minne.bin~ is a folder
// the save goes on without a backup and leaves the folder alone.
TEST(save_backup, a_save_keeps_the_memory_it_replaces) {
  const std::string yesterday = record(first_key, "ig\xE5r");
  const std::string older = record(first_key, "f\xF6rr");
  const std::string hej_file = record(first_key, "hej");
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::string output;
    std::string saved_bytes;  // what minne.bin holds afterwards
    bool backup_is_a_folder;
  } cases[] = {
      {"the save after a conversation", SAMTAL_PROGRAM, {}, "2\nhej\navsluta\nminne\n",
       menu + prompt + no_reply + ">hej" + prompt + save_prompt + saved(1) + goodbye,
       hej_file, false},
      {"a save from the menu with nothing loaded", SAMTAL_PROGRAM, {}, "3 minne 4",
       menu + save_prompt + saved(0) + menu, "", false},
      {"samtal-minne bygg", SAMTAL_MINNE_PROGRAM, {"bygg", "hej.txt", "minne.bin"}, "", "",
       hej_file, false},
      {"a save where the backup's name is a folder", SAMTAL_PROGRAM, {}, "3 minne 4",
       menu + save_prompt + saved(0) + menu, "", true},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    write_file(folder / "hej.txt", "hej\n");
    write_file(folder / "minne.bin", yesterday);
    ASSERT_EQ(::chmod((folder / "minne.bin").c_str(), 0640), 0);
    if (c.backup_is_a_folder) {
      ASSERT_EQ(::mkdir((folder / "minne.bin~").c_str(), 0755), 0);
      write_file(folder / "minne.bin~/inne", "kvar");
    } else {
      write_file(folder / "minne.bin~", older);
      ASSERT_EQ(::chmod((folder / "minne.bin~").c_str(), 0600), 0);
    }
    const auto run = run_command(folder.path, c.program, c.arguments, c.input);
    EXPECT_EQ(run.exit_status, 0) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.errors, "") << c.what;
    EXPECT_EQ(read_file(folder / "minne.bin"), c.saved_bytes) << c.what;
    EXPECT_EQ(mode_of(folder / "minne.bin"), 0640u) << c.what;
    EXPECT_EQ(folder_entries(folder.path),
              (std::vector<std::string>{"hej.txt", "minne.bin", "minne.bin~"}))
        << c.what;
    if (c.backup_is_a_folder) {
      EXPECT_EQ(folder_entries(folder / "minne.bin~"), std::vector<std::string>{"inne"});
      EXPECT_EQ(read_file(folder / "minne.bin~/inne"), "kvar");
      continue;
    }
    EXPECT_EQ(read_file(folder / "minne.bin~"), yesterday) << c.what;
    EXPECT_EQ(mode_of(folder / "minne.bin~"), 0640u) << c.what;
    // The backup is a memory like any other.
    const auto shown = run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"visa", "minne.bin~"});
    EXPECT_EQ(shown.output, "ig\xC3\xA5r\n") << c.what;
  }

  // A new file replaces nothing and has no backup.
  temp_folder folder;
  const auto run = run_samtal(folder.path, "3 ny 4");
  EXPECT_EQ(run.output, menu + save_prompt + saved(0) + menu);
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"ny.bin"});
}

// Where minne.bin~ is another name of minne.bin (a hard link), the rename
// that would make the replaced file the backup does nothing; every save of
// the program and of the tool (bygg, lär, förena, glöm)
// still leaves exactly minne.bin, the new memory, and minne.bin~, the old
// one, and no temporary name; minne.bin holds what the same save writes
// where there is no backup yet.
TEST(save_backup, a_backup_that_is_another_name_of_the_memory_leaves_no_debris) {
  const std::string yesterday = record(first_key, "ig\xE5r");
  const std::string hej_file = record(first_key, "hej");
  const std::string learn = "l\xC3\xA4r";
  const std::string join = "f\xC3\xB6rena";
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
  } cases[] = {
      {"the save after a conversation", SAMTAL_PROGRAM, {}, "2\nhej\navsluta\nminne\n"},
      {"a save from the menu", SAMTAL_PROGRAM, {}, "3 minne 4"},
      {"samtal-minne bygg", SAMTAL_MINNE_PROGRAM, {"bygg", "hej.txt", "minne.bin"}, ""},
      {"samtal-minne l\xE4r", SAMTAL_MINNE_PROGRAM, {learn, "hej.txt", "minne.bin"}, ""},
      {"samtal-minne f\xF6rena", SAMTAL_MINNE_PROGRAM, {join, "hej.bin", "minne.bin"}, ""},
      // In the C locale the sentence is given in the memory's own bytes.
      {"samtal-minne gl\xF6m", SAMTAL_MINNE_PROGRAM, {"gl\xC3\xB6m", "minne.bin", "ig\xE5r"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string saved_bytes[2];
    for (const bool linked : {false, true}) {
      temp_folder folder;
      write_file(folder / "hej.txt", "hej\n");
      write_file(folder / "hej.bin", hej_file);
      write_file(folder / "minne.bin", yesterday);
      if (linked) {
        ASSERT_EQ(::link((folder / "minne.bin").c_str(), (folder / "minne.bin~").c_str()), 0);
      }
      const auto run = run_command(folder.path, c.program, c.arguments, c.input);
      EXPECT_EQ(run.exit_status, 0) << run.errors;
      EXPECT_EQ(folder_entries(folder.path),
                (std::vector<std::string>{"hej.bin", "hej.txt", "minne.bin", "minne.bin~"}));
      saved_bytes[linked] = read_file(folder / "minne.bin");
      EXPECT_EQ(read_file(folder / "minne.bin~"), yesterday);
    }
    EXPECT_EQ(saved_bytes[true], saved_bytes[false]);
  }
}

// While the programs save one memory and then another over minne.bin, again
// and again, a reader that opens and reads minne.bin as fast as it can
// always finds one of the two memories, whole.
TEST(save_backup, a_reader_never_finds_the_memory_missing_or_partial) {
  temp_folder folder;
  std::string first, second;
  for (int i = 0; i < 3000; ++i) {
    first += "mening " + std::to_string(i) + "\n  svar\n";
    second += "annan mening " + std::to_string(i) + "\n";
  }
  write_file(folder / "a.txt", first);
  write_file(folder / "b.txt", second);
  for (const char* name : {"a", "b"}) {
    const auto built = run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                   {"bygg", std::string(name) + ".txt", std::string(name) + ".bin"});
    ASSERT_EQ(built.exit_status, 0) << built.errors;
  }
  const std::string a = read_file(folder / "a.bin");
  const std::string b = read_file(folder / "b.bin");
  ASSERT_NE(a, b);
  write_file(folder / "minne.bin", a);

  std::atomic<bool> saving{true};
  std::atomic<int> reads{0};
  std::vector<std::string> faults;  // the reader's alone until it has ended
  std::thread reader([&] {
    const std::string name = folder / "minne.bin";
    while (saving) {
      const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        if (faults.size() < 10) faults.push_back(std::string("missing: ") + std::strerror(errno));
        ++reads;
        continue;
      }
      std::string bytes;
      char block[1 << 14];
      for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        bytes.append(block, static_cast<std::size_t>(n));
      }
      ::close(fd);
      if (bytes != a && bytes != b && faults.size() < 10) {
        faults.push_back("partial: " + std::to_string(bytes.size()) + " bytes");
      }
      ++reads;
    }
  });
  // Both programs, each saving both memories in turn; every save comes
  // after a read (or a failed open) that ended after the save before it.
  for (int i = 0; i < 40; ++i) {
    const int seen = reads;
    while (reads == seen) std::this_thread::yield();
    const std::string from = i % 4 < 2 ? "a" : "b";
    const auto run =
        i % 2 == 0
            ? run_samtal(folder.path, "1 " + from + "\n3 minne\n4\n")
            : run_command(folder.path, SAMTAL_MINNE_PROGRAM, {"bygg", from + ".txt", "minne.bin"});
    EXPECT_EQ(run.exit_status, 0) << i;
  }
  saving = false;
  reader.join();
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(read_file(folder / "minne.bin"), b);
  EXPECT_EQ(read_file(folder / "minne.bin~"), b);
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"a.bin", "a.txt", "b.bin", "b.txt", "minne.bin",
                                      "minne.bin~"}));
}

}  // namespace
}  // namespace samtal
