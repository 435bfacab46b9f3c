#include "memory_file/record_input.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "memory_file/record_format.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::record;

// What take_record gives, record by record, as "key:text" with the text's
// bytes up to its size.
std::vector<std::string> taken(record_input& in) {
  std::vector<std::string> out;
  record_view r;
  while (take_record(in, r)) {
    out.push_back(std::to_string(r.key) + ":" +
                  std::string(reinterpret_cast<const char*>(r.text), r.text_size));
  }
  return out;
}

std::string text5(const char* text) { return std::string(text) + std::string(5 - std::string(text).size(), '\0'); }

// The same bytes from memory, from a regular file, and from a pipe fed a
// byte at a time (each read then brings less than a record, and a record's
// bytes are carried over several blocks): the same records, whole, then
// the tail where it holds a whole key.
TEST(record_input, every_kind_of_input_gives_whole_records_then_the_tail) {
  const std::string three = record(1.0, "abc") + record(2.0, "de") + record(3.0, "f");
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> records;
    std::size_t tail;
  } cases[] = {
      {"empty", "", {}, 0},
      {"whole records", three, {"1.000000:" + text5("abc"), "2.000000:" + text5("de"), "3.000000:" + text5("f")}, 0},
      {"a tail with a key and some text", three + record(4.0, "ghij").substr(0, 10),
       {"1.000000:" + text5("abc"), "2.000000:" + text5("de"), "3.000000:" + text5("f"), "4.000000:gh"}, 0},
      {"a tail too short for a key", three + record(4.0, "").substr(0, 5),
       {"1.000000:" + text5("abc"), "2.000000:" + text5("de"), "3.000000:" + text5("f")}, 5},
  };
  testing::temp_folder folder;
  for (const auto& c : cases) {
    testing::write_file(folder / "m.bin", c.bytes);
    record_input from_memory = memory_input(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(taken(from_memory), c.records) << c.what;
    EXPECT_EQ(from_memory.tail, c.tail) << c.what;

    const int fd = ::open((folder / "m.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    record_input from_file = file_input(fd);
    EXPECT_TRUE(from_file.size_known) << c.what;
    EXPECT_EQ(taken(from_file), c.records) << c.what;
    ::close(fd);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread feeder([&c, fd = ends[1]] {
      for (const char byte : c.bytes) {
        if (::write(fd, &byte, 1) != 1) break;
      }
      ::close(fd);
    });
    record_input from_pipe = file_input(ends[0]);
    EXPECT_FALSE(from_pipe.size_known) << c.what;
    EXPECT_EQ(taken(from_pipe), c.records) << c.what;
    feeder.join();
    ::close(ends[0]);
  }
}

// A trailer is read before the records; then the records start again from
// the first, up to where they end.
TEST(record_input, bytes_read_beyond_the_records_then_the_records_up_to_a_limit) {
  const std::string bytes = record(1.0, "a") + record(2.0, "b") + "trailer";
  testing::temp_folder folder;
  testing::write_file(folder / "m.bin", bytes);
  const int fd = ::open((folder / "m.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  for (record_input in : {memory_input(bytes.data(), bytes.size()), file_input(fd)}) {
    char end[7];
    ASSERT_TRUE(read_bytes_at(in, 2 * record_size, end, sizeof end));
    EXPECT_EQ(std::string(end, sizeof end), "trailer");
    EXPECT_FALSE(read_bytes_at(in, 2 * record_size, end, sizeof end + 1));
    ASSERT_TRUE(start_records(in, record_size));
    EXPECT_EQ(taken(in), std::vector<std::string>{"1.000000:" + text5("a")});
    ASSERT_TRUE(start_records(in));
    EXPECT_EQ(taken(in).size(), 2u);
    EXPECT_EQ(in.tail, 7u);
  }
  ::close(fd);
}

}  // namespace
}  // namespace samtal
