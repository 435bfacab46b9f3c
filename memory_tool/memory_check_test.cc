#include "memory_tool/memory_check.h"

#include <gtest/gtest.h>

#include "saving/memory_save.h"
#include "memory_file/record_format.h"
#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::record;
using testing::temp_folder;
using testing::write_file;

TEST(memory_check, a_file_reads_back_unchanged_only_when_a_save_gives_its_bytes) {
  temp_folder folder;
  link sentence = no_node;
  add_sentence(&sentence, std::string(800'000, 'a'));
  ASSERT_TRUE(write_memory_file(folder / "lang.bin", sentence).whole);
  const std::string long_sentence = read_file(folder / "lang.bin");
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
      // A sentence of 200,000 chunks, saved with its trailer: 2.6 MB, more
      // than the blocks the save is compared in.
      {"as the program writes, in blocks", long_sentence, true, false, true},
      {"more records than a save writes", long_sentence + record(k, "mer"),
       false, false, false},
  };
  for (const auto& c : cases) {
    const std::string path = folder / "minne.bin";
    write_file(path, c.bytes);
    loaded_file file;
    ASSERT_TRUE(load_file(path, file));
    memory_report report;
    check_memory(path, file, report);
    EXPECT_EQ(report.resaved_same, c.resaved_same) << c.what;
    EXPECT_EQ(other_first_key(file), c.other_first_key) << c.what;
    EXPECT_EQ(reads_back_unchanged(report), c.unchanged) << c.what;
  }
}

}  // namespace
}  // namespace samtal
