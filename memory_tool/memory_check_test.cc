#include "memory_tool/memory_check.h"

#include <gtest/gtest.h>

#include "memory_file/record_format.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::record;

TEST(memory_check, a_file_reads_back_unchanged_only_when_a_save_gives_its_bytes) {
  const double k = first_key;
  const std::string two = record(k, "hej") + record(reply_key(k), "du");
  const struct {
    const char* what;
    std::string bytes;
    bool resaved_same, other_first_key, unchanged;
  } cases[] = {
      {"empty", "", true, false, true},
      {"as the program writes", two, true, false, true},
      {"another first key", record(2.0, "hej") + record(reply_key(2.0), "du"),
       false, true, false},
      {"cut short", two.substr(0, 20), false, false, false},
      {"a record the load skips", two + record(0.5, "x"), false, false, false},
      {"bytes after a NUL, kept by a save", record(k, "ab\0cd"), true, false,
       true},
  };
  for (const auto& c : cases) {
    loaded_file file;
    file.bytes.assign(c.bytes.begin(), c.bytes.end());
    load_bytes(file.bytes.data(), file.bytes.size(), file);
    memory_report report;
    check_memory(file, report);
    EXPECT_EQ(report.resaved_same, c.resaved_same) << c.what;
    EXPECT_EQ(report.other_first_key, c.other_first_key) << c.what;
    EXPECT_EQ(reads_back_unchanged(report), c.unchanged) << c.what;
  }
}

}  // namespace
}  // namespace samtal
