/*
 * Runs fitted_name over a table of base, ending and limit, comparing the whole name each time,
 * then asks longest_name_in about a real open folder.
 */
#include "saving/fitted_name.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "tests/test_memory.h"

namespace samtal {
namespace {

TEST(fitted_name, the_base_gives_way_and_the_ending_stays_whole) {
  // Limits count bytes: "ab\xC3\xB6" has 4 and ".x" 2, so a limit of 5 leaves 3 for the base; byte
  // 3 continues a character, so the cut moves back to 2.
  const struct {
    const char* what;
    std::string base;
    std::string ending;
    std::size_t limit;
    std::string name;
  } cases[] = {
      {"room for all", "minne", ".autosparad.bin", 255, "minne.autosparad.bin"},
      {"exactly the limit", "abcde", ".x", 7, "abcde.x"},
      {"one byte over", "abcdef", ".x", 7, "abcde.x"},
      {"the number kept", std::string(240, 'a'), ".autosparad.1.bin", 255,
       std::string(238, 'a') + ".autosparad.1.bin"},
      {"never inside a character", "ab\xC3\xB6", ".x", 5, "ab.x"},
      {"a character whole before the cut", "a\xC3\xB6" "b", ".x", 5, "a\xC3\xB6.x"},
      {"a four-byte character", "a\xF0\x9F\x98\x80", ".x", 5, "a.x"},
      {"the ending alone too long", "abc", ".autosparad.bin", 4, ".autosparad.bin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted_name(c.base, c.ending, c.limit), c.name) << c.what;
  }
}

TEST(fitted_name, a_folder_has_a_limit) {
  testing::temp_folder folder;
  const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // POSIX lets no system set NAME_MAX below 14, whereas 255 would not hold everywhere.
  EXPECT_GE(longest_name_in(fd), 14u);
  ::close(fd);
}

}  // namespace
}  // namespace samtal
