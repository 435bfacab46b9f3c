/*
 * Loads small hand-made inputs and checks the account of each load and the tree it built. Every
 * case goes through load_bytes, load_file and load_tree, which must agree on the tree.
 */
#include "memory_file/loaded_file.h"

#include <gtest/gtest.h>

#include "memory_file/record_format.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;
using testing::record;
using testing::temp_folder;
using testing::write_file;

TEST(loaded_file, counts_what_the_load_placed) {
  const double k = first_key;
  const std::string two = record(k, "hej") + record(reply_key(k), "du");
  // A record is 13 bytes, the key's 8 first. Cut at 23, the last record keeps 10 bytes, its key
  // and "du", and is placed; cut at 16 it keeps 3, too few for a key, yet still counts: (16 + 12)
  // / 13 = 2. A key that fits nowhere ends the load, so the good record after it is ignored too.
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t records, placed;
    std::size_t tail;
    std::string tree;
  } cases[] = {
      {"empty", "", 0, 0, 0, ""},
      {"whole", two, 2, 2, 0, "hej\n  du\n"},
      {"cut in the text", two.substr(0, 23), 2, 2, 10, "hej\n  du\n"},
      {"cut in the key", two.substr(0, 16), 2, 1, 3, "hej\n"},
      {"first key zero", record(0.0, "hej") + record(reply_key(0.0), "du"), 2,
       0, 0, ""},
      {"a key that fits nowhere",
       record(k, "hej") + record(0.5, "x") + record(reply_key(k), "du"), 3, 1,
       0, "hej\n"},
      {"another first key", record(2.0, "hej") + record(reply_key(2.0), "du"),
       2, 2, 0, "hej\n  du\n"},
  };
  temp_folder folder;
  const std::string path = folder / "minne.bin";
  for (const auto& c : cases) {
    // From bytes in memory, and from a file read a block at a time.
    write_file(path, c.bytes);
    loaded_file from_bytes, from_file;
    load_bytes(c.bytes.data(), c.bytes.size(), from_bytes);
    ASSERT_TRUE(load_file(path, from_file));
    for (const loaded_file* file : {&from_bytes, &from_file}) {
      EXPECT_EQ(file->records, c.records) << c.what;
      EXPECT_EQ(file->placed, c.placed) << c.what;
      EXPECT_EQ(records_ignored(*file), c.records - c.placed) << c.what;
      EXPECT_EQ(file->tail_bytes, c.tail) << c.what;
      EXPECT_EQ(describe(file->first), c.tree) << c.what;
    }
    // load_tree gives no account, so only the tree can be compared.
    link tree = no_node;
    ASSERT_TRUE(load_tree(path, &tree));
    EXPECT_EQ(describe(tree), c.tree) << c.what;
  }
  link none = no_node;
  // A missing file and a folder both fail before the link is set.
  EXPECT_FALSE(load_tree(folder / "saknas.bin", &none));
  EXPECT_FALSE(load_tree(folder.path, &none));
}

}  // namespace
}  // namespace samtal
