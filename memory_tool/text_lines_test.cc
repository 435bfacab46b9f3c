/*
 * Writes small and large texts to a temporary file, reads them back line by line and compares the
 * lines, with and without a last line feed, and checks that a missing file cannot be opened.
 */
#include "memory_tool/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::temp_folder;
using testing::write_file;

TEST(text_lines, a_text_is_given_a_line_at_a_time_across_its_blocks) {
  // Three blocks long, so a line must be put together from several reads.
  const std::string long_line(3 << 20, 'x');  // longer than a block
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\nb\n", {"a\r", "", "b"}},
      {"kort\n" + long_line + "\nslut", {"kort", long_line, "slut"}},
      {long_line, {long_line}},
  };
  for (const auto& c : cases) {
    temp_folder folder;
    write_file(folder / "t.txt", c.text);
    text_lines lines;
    ASSERT_TRUE(open_text_lines(folder / "t.txt", lines));
    std::vector<std::string> got;
    for (std::string_view line; next_text_line(lines, line);) got.emplace_back(line);
    EXPECT_FALSE(lines.unreadable);
    close_text_lines(lines);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of text.
    EXPECT_TRUE(got == c.lines) << c.text.size() << " bytes";
  }
  text_lines missing;
  EXPECT_FALSE(open_text_lines("/saknas/t.txt", missing));
}

}  // namespace
}  // namespace samtal
