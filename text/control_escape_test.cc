#include "text/control_escape.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(control_escape, controls_and_only_controls_are_escaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"hej \\ du", "hej \\ du"},
      {"\t\n\r", "\\t\\n\\r"},
      {std::string("\0\x01\x1B\x1F\x7F", 5), "\\x00\\x01\\x1b\\x1f\\x7f"},
      {"\x1B]0;x\x07", "\\x1b]0;x\\x07"},
      {"\x80\x85\x9B\x9F", "\\x80\\x85\\x9b\\x9f"},
      {"\xA0\xE5\xE4\xF6\xFF", "\xA0\xE5\xE4\xF6\xFF"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_controls(c.text, out);
    EXPECT_EQ(out, c.shown);
  }
  int controls = 0;
  for (int b = 0; b < 256; ++b) controls += is_control_byte(static_cast<unsigned char>(b));
  EXPECT_EQ(controls, 32 + 1 + 32);
}

// Names in the locale's encoding: under UTF-8 a letter's continuation
// bytes are no controls, U+0080-U+009F are, and so is a C1 byte that stands
// alone; a byte a character, every C1 byte is one.
TEST(control_escape, a_locale_s_control_characters_are_escaped) {
  const struct {
    std::string text;
    bool utf8;
    std::string shown;
    std::size_t first;  // the first control character
  } cases[] = {
      {"\xC3\x96ppna", true, "\xC3\x96ppna", std::string::npos},
      {"\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0", true, "\xD0\xBC\xD0\xB0\xD0\xBC\xD0\xB0", std::string::npos},
      {"a\xC2\x9B" "2J", true, "a\\xc2\\x9b2J", 1},
      {"a\x9B" "2J", true, "a\\x9b2J", 1},
      {"\xC3\xA5\x1B]52;c;\x07", true, "\xC3\xA5\\x1b]52;c;\\x07", 2},
      {"bl\xE5\t", true, "bl\xE5\\t", 3},  // E5 alone is not UTF-8, and no control
      {"\xC2\xA0\xC2\x85", true, "\xC2\xA0\\xc2\\x85", 2},
      {"\xC3\x96ppna", false, "\xC3\\x96ppna", 1},
      {"a\x9B" "2J\x7F", false, "a\\x9b2J\\x7f", 1},
      {"bl\xE5", false, "bl\xE5", std::string::npos},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_locale_controls(c.text, c.utf8, out);
    EXPECT_EQ(out, c.shown) << c.text;
    EXPECT_EQ(find_locale_control(c.text, c.utf8), c.first) << c.text;
  }
  EXPECT_EQ(find_locale_control("a\x01\xC3\x96\x02", true, 2), 4u);
}

}  // namespace
}  // namespace samtal
