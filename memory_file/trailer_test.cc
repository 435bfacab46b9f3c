#include "memory_file/trailer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "memory_file/file_contents.h"
#include "memory_file/record_format.h"
#include "memory_file/record_input.h"
#include "store/node.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::describe;

// Reads `bytes` through a file descriptor into a tree of its own: the
// reader's block reads, and its reads of the end of the input.
std::string read_through_fd(int fd, trailer_state& state) {
  record_input in = file_input(fd);
  link root = no_node;
  contents_read read;
  read_contents(in, &root, read);
  state = read.trailer.state;
  return describe(root);
}

TEST(trailer_reading, records_straddling_the_read_blocks_are_placed_by_the_shape) {
  testing::forget_memory();
  // 20,000 sentences in one list, each with a reply: 60,000 records,
  // 780,000 bytes, read in blocks of 64 KiB and more, so that records lie
  // across the blocks' ends.
  link* at = &memory_root;
  for (int i = 0; i < 20'000; ++i) {
    link* last = add_sentence(at, "abcd" + std::to_string(1000 + i % 1000));
    add_sentence(&node_at(*last)->reply, "r");
    at = &node_at(*at)->sibling;
  }
  const std::string before = describe(memory_root);
  const std::string bytes = testing::saved_bytes(memory_root);
  ASSERT_EQ(bytes.size(), 60'000u * record_size + 13 + 22'500 + 16);

  const testing::temp_folder folder;
  testing::write_file(folder / "minne.bin", bytes);
  const int fd = ::open((folder / "minne.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  trailer_state state = trailer_state::none;
  EXPECT_TRUE(read_through_fd(fd, state) == before);
  EXPECT_EQ(state, trailer_state::valid);
  ::close(fd);
}

TEST(trailer_reading, a_pipe_has_no_trailer_and_is_read_by_its_keys) {
  testing::forget_memory();
  testing::build_top_level_list(40);
  const std::string bytes = testing::saved_bytes(memory_root);
  ASSERT_EQ(bytes.substr(bytes.size() - 4), "sam1");
  // What the records alone load.
  testing::forget_memory();
  testing::load_from_bytes(bytes.substr(0, 80 * record_size));
  const std::string by_keys = describe(memory_root);

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  ::close(ends[1]);
  trailer_state state = trailer_state::valid;
  EXPECT_EQ(read_through_fd(ends[0], state), by_keys);
  EXPECT_EQ(state, trailer_state::none);
  ::close(ends[0]);
}

}  // namespace
}  // namespace samtal
