/*
 * Checks two texts made from a file name: the reason a file could not be used, and the name as one
 * word for a shell. Each test runs a table of cases. The reason cases pass the error number by
 * hand, and a temporary folder supplies real paths to look up.
 */
#include "console/failure_reason.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "console/memory_notes.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

// The reasons as the C locale writes them: ISO 8859-1, the names as given.
TEST(failure_reason, the_part_of_the_path_at_fault_is_named) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp").c_str(), 0755), 0);
  testing::write_file(folder / "fil", "");
  const std::string in = folder.path + "/";
  // For mapp/saknas/x.bin the search passes "mapp", which exists, and names "mapp/saknas". The
  // long name has 304 characters; with no folder "a" to ask for its limit, 255 is used.
  const struct {
    int error;
    std::string path;
    file_use use;
    std::string reason;
  } cases[] = {
      {ENOENT, in + "saknas/x.bin", file_use::writing, "mappen \"" + in + "saknas\" finns inte"},
      {ENOENT, in + "mapp/saknas/x.bin", file_use::writing,
       "mappen \"" + in + "mapp/saknas\" finns inte"},
      {ENOENT, in + "mapp/x.bin", file_use::reading, "filen \"" + in + "mapp/x.bin\" finns inte"},
      {ENOTDIR, in + "fil/x.bin", file_use::writing, "\"" + in + "fil\" \xE4r inte en mapp"},
      {EISDIR, in + "mapp", file_use::reading, "\"" + in + "mapp\" \xE4r en mapp"},
      {ENOSPC, in + "x.bin", file_use::writing, "disken \xE4r full"},
      {EROFS, "x.bin", file_use::writing,
       "den h\xE4r mappen ligger p\xE5 ett filsystem som bara g\xE5r att l\xE4sa"},
      {0, "x.bin", file_use::writing, "minnet r\xE4" "cker inte"},
      {ENAMETOOLONG, "a/" + std::string(300, 'n') + ".bin", file_use::writing,
       "namnet \"" + std::string(300, 'n') + ".bin\" \xE4r f\xF6r l\xE5ngt"},
      {EACCES, "ny\x1B.bin", file_use::writing, "du f\xE5r inte skriva i den h\xE4r mappen"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_reason(c.error, c.path, c.use), c.reason) << c.path;
  }
}

// Plain names stay bare, but a leading ~ is quoted because a shell would expand it. A single quote
// closes the quoting, stands escaped and reopens it. Control characters need the $'...' form.
TEST(memory_notes, a_name_is_one_word_of_a_command_line) {
  const struct {
    std::string name;
    std::string word;
  } cases[] = {
      {"minne.bin", "minne.bin"},
      {"sub/minne.bin~", "sub/minne.bin~"},
      {"~minne", "'~minne'"},
      {"mitt minne.bin", "'mitt minne.bin'"},
      {"it's.bin", "'it'\\''s.bin'"},
      {"$HOME", "'$HOME'"},
      {"", "''"},
      {"a\x1b.bin", "$'a\\x1b.bin'"},
      {"a\tb'c\\d", "$'a\\tb\\'c\\\\d'"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_word(c.name), c.word) << c.name;
}

}  // namespace
}  // namespace samtal
