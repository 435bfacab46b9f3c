#include "memory_file/record_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "memory_file/record_format.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::record;

class record_writer_test : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

TEST_F(record_writer_test, worked_example_is_written_as_its_78_bytes) {
  testing::build_worked_example();
  record_writer writer;
  EXPECT_EQ(write_node(writer, memory_root, first_key), 6u);
  EXPECT_EQ(std::string(writer.bytes.begin(), writer.bytes.end()),
            testing::worked_example_bytes);
}

TEST_F(record_writer_test, records_follow_in_pre_order_with_derived_keys) {
  // Every kind of link at once, below a first key other than 1e-6: a node's
  // record, then its sibling subtree, its next subtree, its reply subtree.
  const double k = 2.0;
  link* hej = find_or_add_sentence(&memory_root, "hej du");
  find_or_add_sentence(&memory_root, "god");
  find_or_add_reply(hej, "ja");
  record_writer writer;
  EXPECT_EQ(write_node(writer, memory_root, k), 4u);
  EXPECT_EQ(std::string(writer.bytes.begin(), writer.bytes.end()),
            record(k, "hej ") + record(sibling_key(k), "god") +
                record(next_key(k), "du") +
                record(reply_key(next_key(k)), "ja"));
  EXPECT_EQ(write_node(writer, no_node, k), 0u);
}

TEST_F(record_writer_test, a_write_that_fails_ends_the_walk) {
  // 200,000 records are 2.6 MB, more than one block; the first block handed
  // to a full device fails, and nothing after it is walked.
  link* at = &memory_root;
  for (int i = 0; i < 200'000; ++i) at = &node_at(*add_sentence(at, "abcd"))->sibling;
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  record_writer writer;
  writer.sink = file_sink(full);
  const std::uint64_t written = write_node(writer, memory_root, first_key);
  EXPECT_FALSE(flush_records(writer));
  ::close(full);
  EXPECT_TRUE(writer.failed);
  EXPECT_LT(written, 200'000u);
}

}  // namespace
}  // namespace samtal
