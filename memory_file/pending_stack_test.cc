#include "memory_file/pending_stack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace samtal {
namespace {

// Every entry comes back with its own key, whatever the key and however far
// up the stack: near the bottom, where keys are kept, and above, where only
// keys other than +infinity are.
TEST(pending_stack, every_entry_comes_back_with_its_key) {
  const struct {
    const char* what;
    double (*key)(std::uint32_t i);
  } cases[] = {
      {"finite keys", [](std::uint32_t i) { return 1e-6 * i; }},
      {"infinite keys", [](std::uint32_t) { return std::numeric_limits<double>::infinity(); }},
      {"every third key finite",
       [](std::uint32_t i) { return i % 3 == 0 ? -1.0 * i : std::numeric_limits<double>::infinity(); }},
      {"NaN and -infinity",
       [](std::uint32_t i) {
         return i % 2 ? std::numeric_limits<double>::quiet_NaN()
                      : -std::numeric_limits<double>::infinity();
       }},
  };
  constexpr std::uint32_t count = 3 * pending_stack<std::uint32_t>::near_keys;
  for (const auto& c : cases) {
    pending_stack<std::uint32_t> memory;
    auto stack = memory.start();
    // Pushed in runs, with pops between, so that entries are written again.
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < count; ++i) {
      stack.make_room(3);
      stack.push_if(i % 5 != 4, i, c.key(i));
      if (i % 5 != 4) expected.push_back(i);
      if (i % 7 == 6) {
        stack.pop();
        expected.pop_back();
      }
    }
    while (!stack.empty()) {
      ASSERT_FALSE(expected.empty()) << c.what;
      EXPECT_EQ(stack.top(), expected.back()) << c.what;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(stack.top_key()),
                std::bit_cast<std::uint64_t>(c.key(expected.back())))
          << c.what << ", entry " << expected.size() - 1;
      stack.pop();
      expected.pop_back();
    }
    EXPECT_TRUE(expected.empty()) << c.what;
  }
}

}  // namespace
}  // namespace samtal
