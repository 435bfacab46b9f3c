/*
 * Writes memory files, loads them with load_file and compares what check_memory reports with the
 * verdict and counts expected for those bytes. One test runs a table through the same steps: whole
 * files, files that end inside a record, files with records the load passes over and bytes that
 * are no memory. The other builds a file whose keys alone cannot place its records. Each test
 * works in its own temp_folder.
 */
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

TEST(memory_check, a_file_reads_back_whole_when_a_load_places_every_record_where_it_was_saved) {
  temp_folder folder;
  link sentence = no_node;
  // A chunk holds four characters, so these 800,000 make the 200,000 records that the counts below
  // rely on.
  add_sentence(&sentence, std::string(800'000, 'a'));
  ASSERT_TRUE(write_memory_file(folder / "lang.bin", sentence).whole);
  const std::string long_sentence = read_file(folder / "lang.bin");
  const double k = first_key;
  const std::string two = record(k, "hej") + record(reply_key(k), "du");
  const std::string after_trailer = long_sentence + record(k, "mer");
  // One line of 32 bytes and five of 48 give 272: at 13 bytes a record that is 21 records, the
  // last of 12 bytes, and all but the first are skipped.
  std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  for (int i = 0; i < 5; ++i) passwd += "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";
  // A record takes 13 bytes; an incomplete last one still counts in records, with its length in
  // cut_short. Cut at 20 bytes, the second record has 7, too few for its key, and is skipped; cut
  // at 23 it has 10, its key and both letters, and is not.
  const struct {
    const char* what;
    std::string bytes;
    load_verdict verdict;
    std::uint64_t records, skipped, cut_short;
  } cases[] = {
      {"empty", "", load_verdict::whole, 0, 0, 0},
      {"as the program writes", two, load_verdict::whole, 2, 0, 0},
      // Every record placed from the first key the file has.
      {"another first key", record(2.0, "hej") + record(reply_key(2.0), "du"),
       load_verdict::whole, 2, 0, 0},
      {"cut short in its key", two.substr(0, 20), load_verdict::records_lost, 2, 1, 7},
      {"cut short in its text", two.substr(0, 23), load_verdict::records_lost, 2, 0, 10},
      {"a record the load skips", two + record(0.5, "x"), load_verdict::records_lost, 3,
       1, 0},
      {"bytes after a NUL, kept by a save", record(k, "ab\0cd"), load_verdict::whole, 1,
       0, 0},
      // A sentence of 200,000 chunks, saved with its trailer.
      {"placed by its trailer", long_sentence, load_verdict::whole, 200'000, 0, 0},
      // A record after the trailer: there is no trailer at the end, and a
      // load by the keys stops at the trailer's first bytes.
      {"a record after the trailer", after_trailer, load_verdict::records_lost,
       (after_trailer.size() + record_size - 1) / record_size,
       (after_trailer.size() + record_size - 1) / record_size - 200'000,
       after_trailer.size() % record_size},
      {"a text", passwd, load_verdict::not_a_memory_file,
       (passwd.size() + record_size - 1) / record_size,
       (passwd.size() + record_size - 1) / record_size - 1, passwd.size() % record_size},
      {"too short for a key", "hej", load_verdict::not_a_memory_file, 1, 1, 3},
  };
  for (const auto& c : cases) {
    const std::string path = folder / "minne.bin";
    write_file(path, c.bytes);
    loaded_file file;
    ASSERT_TRUE(load_file(path, file));
    memory_report report;
    check_memory(file, report);
    EXPECT_EQ(report.judged.verdict, c.verdict) << c.what;
    EXPECT_EQ(report.judged.records, c.records) << c.what;
    EXPECT_EQ(report.judged.skipped, c.skipped) << c.what;
    EXPECT_EQ(report.judged.cut_short, c.cut_short) << c.what;
    // The separate yes-or-no call must agree with the verdict, also for files that merely lost
    // records.
    EXPECT_EQ(is_not_a_memory_file(file), c.verdict == load_verdict::not_a_memory_file)
        << c.what;
  }
}

TEST(memory_check, keys_beyond_the_limit_without_a_trailer_leave_a_load_to_guess) {
  // Forty top-level sentences of two chunks, the records alone: beyond the
  // limit the keys of a node's sibling and of its next coincide.
  std::vector<double> keys{first_key};
  while (keys.size() < 40) keys.push_back(sibling_key(keys.back()));
  std::string records;
  for (int i = 0; i < 40; ++i) records += record(keys[i], "meni");
  // The second chunks go in reverse order, the last sentence's first. Adding 10 keeps every number
  // at two digits, so each fills its chunk, from ng49 down to ng10.
  for (int i = 39; i >= 0; --i) records += record(next_key(keys[i]), "ng" + std::to_string(10 + i));
  temp_folder folder;
  write_file(folder / "lista.bin", records);
  loaded_file file;
  ASSERT_TRUE(load_file(folder / "lista.bin", file));
  memory_report report;
  check_memory(file, report);
  EXPECT_EQ(report.judged.verdict, load_verdict::keys_cannot_tell);
  EXPECT_NE(report.judged.uncertain, 0u);
  EXPECT_EQ(report.judged.skipped, 0u);
  // The last sentence's second chunk lies 40 links from the root: 39 siblings, then one next.
  EXPECT_EQ(report.deepest, 40u);
}

}  // namespace
}  // namespace samtal
