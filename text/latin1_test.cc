#include "text/latin1.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(latin1, every_byte_goes_to_utf8_and_back) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = utf8_of_latin1(all);
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_EQ(utf8_of_latin1("bl\xE5 \xF6\xD6\xFF"), "bl\xC3\xA5 \xC3\xB6\xC3\x96\xC3\xBF");
  std::string back;
  std::size_t at = 0;
  ASSERT_TRUE(append_latin1_of_utf8(utf8, back, at));
  EXPECT_EQ(back, all);
  back.clear();
  append_latin1_transliterated(utf8, back);
  EXPECT_EQ(back, all);
}

TEST(latin1, only_well_formed_utf8_decodes) {
  const struct {
    std::string bytes;
    std::size_t size;  // 0: not a character
    char32_t code;
  } cases[] = {
      {"a", 1, U'a'},
      {"\xC3\xA5", 2, 0xE5},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xE5", 0, 0},              // ISO 8859-1, not UTF-8
      {"\xE5j", 0, 0},
      {"\xA5", 0, 0},              // a continuation byte alone
      {"\xC3", 0, 0},              // cut short
      {"\xE2\x82", 0, 0},
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},
      {"\xF0\x80\x80\xAF", 0, 0},
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xFF", 0, 0},
  };
  for (const auto& c : cases) {
    char32_t code = 0;
    const std::size_t size = decode_utf8(c.bytes, 0, code);
    EXPECT_EQ(size, c.size) << c.bytes;
    if (size != 0) {
      EXPECT_EQ(code, c.code) << c.bytes;
    }
  }
}

// Transliteration follows the locale: the tests run in the C locale, whose
// table knows the euro sign but not every letter.
TEST(latin1, utf8_beyond_latin1_is_refused_or_transliterated) {
  const struct {
    std::string utf8;
    std::size_t refused_at;  // npos: converts
    std::string transliterated;
  } cases[] = {
      {"bl\xC3\xA5", std::string::npos, "bl\xE5"},
      {"5 \xE2\x82\xAC", 2, "5 EUR"},
      {"\xE2\x98\x83!", 0, "?!"},          // a snowman has no ISO 8859-1 form
      {"bl\xE5", 2, "bl\xE5"},            // ISO 8859-1 already: kept
      {"a\xC3\xA5\xE5\xC3", 3, "a\xE5\xE5\xC3"},
  };
  for (const auto& c : cases) {
    std::string out;
    std::size_t at = 0;
    const bool whole = append_latin1_of_utf8(c.utf8, out, at);
    EXPECT_EQ(whole, c.refused_at == std::string::npos) << c.utf8;
    if (!whole) {
      EXPECT_EQ(at, c.refused_at) << c.utf8;
    }
    std::string typed;
    append_latin1_transliterated(c.utf8, typed);
    EXPECT_EQ(typed, c.transliterated) << c.utf8;
  }
}

// Replacing takes the same forms as a typed line, counts them, and still
// stops at a byte that is not UTF-8.
TEST(latin1, characters_beyond_latin1_are_replaced_and_counted_where_asked) {
  const struct {
    std::string utf8;
    std::size_t refused_at;  // npos: converts
    std::string latin1;
    std::uint64_t replaced;
  } cases[] = {
      {"5 \xE2\x82\xAC och \xE2\x98\x83", std::string::npos, "5 EUR och ?", 2},
      {"\xE2\x80\x9C" "bl\xC3\xA5\xE2\x80\x9D", std::string::npos, "\"bl\xE5\"", 2},
      {"bl\xC3\xA5", std::string::npos, "bl\xE5", 0},
      {"\xE2\x82\xAC bl\xE5", 6, "EUR bl", 1},
  };
  for (const auto& c : cases) {
    latin1_forms forms;
    forms.replace = true;
    forms.replaced = 10;  // counts on from an earlier part
    std::string out;
    std::size_t at = 0;
    const bool whole = append_latin1_of_utf8(c.utf8, out, at, forms);
    EXPECT_EQ(whole, c.refused_at == std::string::npos) << c.utf8;
    if (!whole) {
      EXPECT_EQ(at, c.refused_at) << c.utf8;
    }
    EXPECT_EQ(out, c.latin1) << c.utf8;
    EXPECT_EQ(forms.replaced, 10 + c.replaced) << c.utf8;
    std::string typed;
    append_latin1_transliterated(c.utf8.substr(0, std::min(c.refused_at, c.utf8.size())), typed);
    EXPECT_EQ(typed, c.latin1) << c.utf8;
  }
}

}  // namespace
}  // namespace samtal
