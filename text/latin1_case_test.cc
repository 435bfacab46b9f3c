#include "text/latin1_case.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(latin1_case, capitals_become_small_and_nothing_else_changes) {
  const struct {
    std::string text;
    std::string small;
  } cases[] = {
      {"HEJ d\xC5", "hej d\xE5"},
      {"\xC5\xC4\xD6", "\xE5\xE4\xF6"},
      {"\xC0\xDE", "\xE0\xFE"},
      {"\xD7\xF7", "\xD7\xF7"},  // multiplication and division signs
      {"\xDF\xFF", "\xDF\xFF"},  // small letters without a capital
      {"@[`{", "@[`{"},          // the bytes around A-Z and a-z
      {"\xBF\xDF", "\xBF\xDF"},  // and around the accented capitals
      {std::string("a\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    std::string out;
    append_small_letters(c.text, out);
    EXPECT_EQ(out, c.small) << c.text;
  }
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(small_letter(small_letter(byte)), small_letter(byte)) << b;
  }
}

}  // namespace
}  // namespace samtal
