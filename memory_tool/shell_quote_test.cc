#include "memory_tool/shell_quote.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(shell_quote, a_sentence_is_one_word_in_the_locales_encoding) {
  const struct {
    std::string sentence;
    std::string latin1;
    std::string utf8;
  } cases[] = {
      {"hej d\xE5", "'hej d\xE5'", "'hej d\xC3\xA5'"},
      {"it's", "'it'\\''s'", "'it'\\''s'"},
      {"''", "''\\'''\\'''", "''\\'''\\'''"},
      {"a\tb", "$'a\\tb'", "$'a\\tb'"},
      {"\n\r\x01\x1F\x7F", "$'\\n\\r\\x01\\x1f\\x7f'", "$'\\n\\r\\x01\\x1f\\x7f'"},
      // C1 controls are escaped, the letters beside them converted.
      {"\x85\xE5", "$'\\x85\xE5'", "$'\\x85\xC3\xA5'"},
      // Within $'...' a backslash and a quote are escaped.
      {"a\\b'c\t", "$'a\\\\b\\'c\\t'", "$'a\\\\b\\'c\\t'"},
      // Outside it, a backslash, a dollar sign or a blank is nothing special.
      {"a\\b $x *", "'a\\b $x *'", "'a\\b $x *'"},
      {" kant ", "' kant '", "' kant '"},
      {"", "''", "''"},
  };
  for (const auto& c : cases) {
    std::string latin1, utf8;
    append_shell_word(c.sentence, false, latin1);
    append_shell_word(c.sentence, true, utf8);
    EXPECT_EQ(latin1, c.latin1) << c.sentence;
    EXPECT_EQ(utf8, c.utf8) << c.sentence;
  }
}

TEST(shell_quote, a_path_is_its_words_with_one_blank_between) {
  EXPECT_EQ(path_line({}, true), "");
  EXPECT_EQ(path_line({"hej"}, true), "'hej'");
  EXPECT_EQ(path_line({"hej", "hej hej", "a\tb"}, false), "'hej' 'hej hej' $'a\\tb'");
}

}  // namespace
}  // namespace samtal
