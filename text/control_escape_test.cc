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

}  // namespace
}  // namespace samtal
