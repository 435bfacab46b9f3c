/*
 * Runs load_memory over a table of file contents and compares the returned struct with each row: a
 * missing file, a folder, plain records, a key that ends the reading, trailers whole and damaged.
 */
#include "memory_file/memory_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "memory_file/record_format.h"
#include "store/node.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

// What a load finds, told as facts: whether the file opened and why not,
// the records placed, where a reading by keys ended, the trailer's verdict.
TEST(memory_load, a_load_returns_what_it_found) {
  testing::temp_folder folder;
  ASSERT_EQ(::mkdir((folder / "mapp.bin").c_str(), 0755), 0);
  testing::forget_memory();
  testing::build_top_level_list(40);  // beyond the format's limit: a trailer
  std::string with_trailer = testing::saved_bytes(memory_root);
  std::string damaged = with_trailer;
  // Flipping one bit is sure to change the byte and keeps the length, so the trailer is still
  // found but fails its check; the 80 records are then placed by their keys.
  damaged[damaged.size() - 9] ^= 1;  // the shape's checksum
  const double k = first_key;
  const struct {
    const char* what;
    std::string bytes;  // none: no file
    bool opened;
    int error;
    std::uint64_t placed;
    // The key that ended the reading: 7.0 where the second record fits nowhere, 0.0 in the other
    // rows.
    double left;
    trailer_state trailer;
  } cases[] = {
      {"no file", "", false, ENOENT, 0, 0.0, trailer_state::none},
      {"a folder", "", false, EISDIR, 0, 0.0, trailer_state::none},
      {"the worked example", testing::worked_example_bytes, true, 0, 6, 0.0, trailer_state::none},
      {"a key that fits nowhere", testing::record(k, "hej") + testing::record(7.0, "x"), true, 0,
       1, 7.0, trailer_state::none},
      {"a trailer", with_trailer, true, 0, 80, 0.0, trailer_state::valid},
      {"a damaged trailer", damaged, true, 0, 80, 0.0, trailer_state::faulty},
  };
  for (const auto& c : cases) {
    testing::forget_memory();
    // The expected error picks the file: EISDIR the folder made above, ENOENT a name that is never
    // written, 0 the file rewritten for this row.
    const std::string name = c.error == EISDIR ? "mapp" : c.error != 0 ? "saknas" : "minne";
    if (c.error == 0) testing::write_file(folder / "minne.bin", c.bytes);
    const memory_loaded loaded = load_memory(folder / name);
    EXPECT_EQ(loaded.path, folder / (name + ".bin")) << c.what;
    EXPECT_EQ(loaded.opened, c.opened) << c.what;
    EXPECT_EQ(loaded.open_error, c.error) << c.what;
    EXPECT_EQ(loaded.contents.placed, c.placed) << c.what;
    EXPECT_EQ(loaded.contents.left, c.left) << c.what;
    EXPECT_EQ(loaded.contents.trailer.state, c.trailer) << c.what;
    EXPECT_FALSE(loaded.contents.out_of_memory) << c.what;
  }
}

}  // namespace
}  // namespace samtal
