/*
 * Checks the byte rules of the three console reads on fixed texts held in memory, and on one real
 * file for very long lines. Two helpers read an input until it ends and gather the results, so
 * that a whole sequence is compared at once. Other tests mix the reads on one input, since each
 * continues at the position where the last one stopped.
 */
#include "console/console_input.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

// What successive reads of menu numbers make of an input.
std::string numbers_in(std::string text) {
  // The loop leaves only at the end of the input, so it relies on a read that finds no number
  // still consuming the run it rejects.
  console_input in = memory_input(std::move(text));
  std::string seen;
  for (;;) {
    int number = 0;
    switch (read_number(in, number)) {
      case number_read::number: seen += std::to_string(number) + ' '; break;
      case number_read::not_a_number: seen += "? "; break;
      case number_read::ended: return seen + "end";
    }
  }
}

TEST(read_number, reads_as_the_menu_expects) {
  // In "12abc" the digits stop before the a, so the next read takes "abc" as a run of its own: 12,
  // then "?". The limits tested are those of a 32-bit int.
  struct {
    const char* input;
    const char* seen;
  } cases[] = {
      {"", "end"},
      {"\n\n  \t\n", "end"},
      {"2", "2 end"},
      {"\n\n 3\n", "3 end"},
      {"5 4", "5 4 end"},
      {"+2 -1 007", "2 -1 7 end"},
      {"abc 4", "? 4 end"},
      {"12abc", "12 ? end"},
      {"- + +x -", "? ? ? ? end"},
      {"2147483647 -2147483648", "2147483647 -2147483648 end"},
      {"2147483648 -2147483649", "? ? end"},
      {"99999999999999999999999999 1", "? 1 end"},
      {"\xF6 1", "? 1 end"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbers_in(c.input), c.seen) << '"' << c.input << '"';
  }
}

TEST(read_number, leaves_the_rest_of_the_line_unread) {
  console_input in = memory_input("2 hej\n");
  int number = 0;
  ASSERT_EQ(read_number(in, number), number_read::number);
  EXPECT_EQ(number, 2);
  std::string line;
  ASSERT_TRUE(read_line(in, line));
  EXPECT_EQ(line, " hej");
  EXPECT_FALSE(read_line(in, line));
}

TEST(read_word, reads_up_to_white_space) {
  console_input in = memory_input("\n  minne nästa\tsista\n\n");
  std::string word;
  std::vector<std::string> words;
  while (read_word(in, word)) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"minne", "n\xC3\xA4sta", "sista"}));

  in = memory_input(std::string(" a\0b c", 6));
  ASSERT_TRUE(read_word(in, word));
  EXPECT_EQ(word, "a");

  const std::string long_name(5000, 'n');
  in = memory_input(long_name + "\n");
  ASSERT_TRUE(read_word(in, word));
  EXPECT_EQ(word, long_name);
}

std::vector<std::string> lines_in(console_input in) {
  std::vector<std::string> lines;
  std::string line;
  while (read_line(in, line)) lines.push_back(line);
  return lines;
}

TEST(read_line, reads_every_byte_up_to_the_line_feed) {
  using lines = std::vector<std::string>;
  EXPECT_EQ(lines_in(memory_input("")), lines{});
  EXPECT_EQ(lines_in(memory_input("\n\nhej\n")), (lines{"", "", "hej"}));
  EXPECT_EQ(lines_in(memory_input("utan radslut")), lines{"utan radslut"});
  EXPECT_EQ(lines_in(memory_input("crlf\r\n\r\nmitt\ri\n")),
            (lines{"crlf", "", "mitt\ri"}));
  // Without a line feed after it, the carriage return belongs to the text.
  EXPECT_EQ(lines_in(memory_input("sist\r")), lines{"sist\r"});
  // The nine bytes include the literal's closing NUL, so the last line is d and a NUL, which ends
  // its text.
  EXPECT_EQ(lines_in(memory_input(std::string("a\0b\n\0c\nd", 9))),
            (lines{"a", "", "d"}));
  EXPECT_EQ(lines_in(memory_input("  \n")), lines{"  "});
}

TEST(read_line, lines_of_any_length_span_reads_from_a_file) {
  testing::temp_folder folder;
  const std::string long_line(300'000, 'x');
  testing::write_file(folder / "in", long_line + "\r\n" + long_line + "y");
  console_input in;
  in.fd = ::open((folder / "in").c_str(), O_RDONLY);
  // With fd at -1 only the buffer is read, so a failed open would pass for an empty input.
  ASSERT_GE(in.fd, 0);
  EXPECT_EQ(lines_in(in), (std::vector<std::string>{long_line, long_line + "y"}));
  ::close(in.fd);
}

TEST(console_input, every_read_after_the_end_meets_the_end) {
  console_input in = memory_input("1");
  int number = 0;
  EXPECT_EQ(read_number(in, number), number_read::number);
  std::string text;
  EXPECT_FALSE(read_word(in, text));
  EXPECT_FALSE(read_line(in, text));
  EXPECT_EQ(read_number(in, number), number_read::ended);
}

}  // namespace
}  // namespace samtal
