#include "memory_tool/ordered_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace samtal {
namespace {

// Part i makes `sizes[i]` bytes of its own letter, a line at a time, and
// notes when it is done.
struct lettered_parts {
  std::vector<std::size_t> sizes;
  std::vector<std::size_t> done_in_order;

  void work(std::size_t part, part_flow& flow) {
    const char letter = static_cast<char>('a' + part % 26);
    for (std::size_t made = 0; made < sizes[part];) {
      const std::size_t line = std::min<std::size_t>(1000, sizes[part] - made);
      flow.text.append(line, letter);
      made += line;
      if (!hand_on_made(flow)) return;
    }
  }
  void done(std::size_t part) { done_in_order.push_back(part); }
};

TEST(ordered_parts, the_output_is_the_parts_in_order) {
  // Small parts, empty ones, and parts larger than a part may keep while
  // it waits for its turn.
  const std::vector<std::vector<std::size_t>> cases = {
      {},
      {5},
      {0, 0, 3000, 0},
      {10'000'000, 1, 9'000'000, 2, 3, 5'000'000},
      std::vector<std::size_t>(100, 70'000),
  };
  for (const auto& sizes : cases) {
    lettered_parts job;
    job.sizes = sizes;
    text_output out;
    out.kept = true;
    work_in_order(job, sizes.size(), out);
    std::string expected;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      expected.append(sizes[i], static_cast<char>('a' + i % 26));
    }
    EXPECT_TRUE(out.text == expected) << sizes.size() << " parts";
    ASSERT_EQ(job.done_in_order.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(job.done_in_order[i], i);
  }
}

}  // namespace
}  // namespace samtal
