#include "memory_tool/key_certainty.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(key_certainty, a_record_is_uncertain_when_its_key_fits_an_empty_link_too) {
  // At this key k * 3.0 is far above 2^34 * 1e-6: all three derived keys are
  // one and the same.
  const double deep = 1e10;
  ASSERT_EQ(sibling_key(deep), reply_key(deep));
  const struct {
    bool sibling, next, reply;
    std::uint64_t uncertain_deep;
  } cases[] = {
      {true, false, false, 1},
      {false, true, false, 1},
      {false, false, true, 1},
      {true, true, false, 2},
      {true, true, true, 0},
  };
  for (const auto& c : cases) {
    const node_ref n = new_node();
    if (c.sibling) node_at(n)->sibling = new_node();
    if (c.next) node_at(n)->next = new_node();
    if (c.reply) node_at(n)->reply = new_node();
    EXPECT_EQ(count_uncertain_records(n, deep), c.uncertain_deep);
    EXPECT_EQ(count_uncertain_records(n, first_key), 0u);
  }
}

}  // namespace
}  // namespace samtal
