#include "memory_file/record_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "memory_file/record_format.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;
using testing::load_from_bytes;
using testing::record;
using testing::saved_bytes;

class record_reader_test : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

TEST_F(record_reader_test, worked_example_reads_back) {
  load_from_bytes(testing::worked_example_bytes);
  EXPECT_EQ(describe(memory_root), testing::worked_example_text);
  EXPECT_EQ(saved_bytes(memory_root), testing::worked_example_bytes);
}

TEST_F(record_reader_test, unusual_files_load_as_the_reader_rules_say) {
  const double k = first_key;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string hej = record(k, "hej");
  struct {
    const char* what;
    std::string bytes;
    std::string loaded;
  } cases[] = {
      {"empty", "", ""},
      {"cut inside a key", hej + record(sibling_key(k), "god").substr(0, 5),
       "hej\n"},
      {"cut inside a text", hej + record(sibling_key(k), "god").substr(0, 10),
       "hej\ngo\n"},
      {"ends right after a key", hej + record(reply_key(k), "").substr(0, 8),
       "hej\n  \n"},
      {"only a key", record(k, "").substr(0, 8), "\n"},
      {"a key that fits nowhere ends the load",
       hej + record(1.0, "xxx") + record(sibling_key(k), "god"), "hej\n"},
      {"a lookahead below 1e-6 ends the load",
       hej + record(5e-7, "xxx") + record(sibling_key(k), "god"), "hej\n"},
      {"a NaN lookahead ends the load", hej + record(nan, "xxx"), "hej\n"},
      {"a first key of zero loads nothing", record(0.0, "hej"), ""},
      {"a negative first key loads nothing", record(-1e-6, "hej"), ""},
      {"a NaN first key loads nothing", record(nan, "hej"), ""},
      {"another positive first key is read all the same",
       record(1.0, "hej") + record(sibling_key(1.0), "god") +
           record(reply_key(1.0), "tjen"),
       "hej\n  tjen\ngod\n"},
      {"five text bytes are five characters",
       record(k, "abcde") + record(next_key(k), "fghij"), "abcde|fghij\n"},
  };
  for (const auto& c : cases) {
    testing::forget_memory();
    load_from_bytes(c.bytes);
    EXPECT_EQ(describe(memory_root), c.loaded) << c.what;
  }
}

TEST_F(record_reader_test, a_record_handed_back_is_tested_by_the_nodes_above) {
  // After 'on' the key of 'tjen' fits none of the expectations of 'on',
  // 'morg' or 'god ' and is handed back to 'hej', whose reply it is.
  const double k = first_key;
  const double god = sibling_key(k);
  load_from_bytes(record(k, "hej") + record(god, "god ") +
                  record(next_key(god), "morg") +
                  record(next_key(next_key(god)), "on") +
                  record(reply_key(k), "tjen"));
  EXPECT_EQ(describe(memory_root), "hej\n  tjen\ngod |morg|on\n");
}

TEST_F(record_reader_test, two_million_infinite_keys_load_as_one_list) {
  // Keys that run to infinity: every record fits as the sibling of the one
  // before, and the reader keeps its own stack.
  constexpr int count = 2'000'000;
  const double inf = std::numeric_limits<double>::infinity();
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += record(inf, "inf");
  load_from_bytes(bytes);
  std::size_t loaded = 0;
  for (const node* s = node_at(memory_root); s != nullptr; s = node_at(s->sibling)) ++loaded;
  EXPECT_EQ(loaded, static_cast<std::size_t>(count));
  EXPECT_EQ(saved_bytes(memory_root).size(),
            static_cast<std::size_t>(count) * record_size);
}

}  // namespace
}  // namespace samtal
