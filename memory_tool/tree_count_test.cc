#include "memory_tool/tree_count.h"

#include <gtest/gtest.h>

#include <string>

#include "store/chunk.h"
#include "store/sentence_walk.h"

namespace samtal {
namespace {

// Counted in parts, small trees and large ones of every shape have the
// sentences one walk counts.
TEST(tree_count, parts_count_what_one_walk_counts) {
  const struct {
    int lists;      // reply lists, one below the other
    int per_list;   // sentences in each
  } cases[] = {{0, 0}, {1, 1}, {3, 5}, {1, 150'000}, {150'000, 1}, {300, 400}};
  for (const auto& c : cases) {
    link root = no_node;
    link* list = &root;
    for (int l = 0; l < c.lists; ++l) {
      link* end = list;
      link* next_list = nullptr;
      for (int i = 0; i < c.per_list; ++i) {
        link* last = add_sentence(end, "s" + std::to_string(i % 10));
        end = &node_at(*end)->sibling;
        if (i == c.per_list / 2) next_list = &node_at(*last)->reply;
      }
      list = next_list;
    }
    EXPECT_EQ(count_sentences_in_parts(root), count_tree_sentences(root))
        << c.lists << " x " << c.per_list;
    EXPECT_EQ(count_tree_sentences(root), static_cast<std::uint64_t>(c.lists) * c.per_list);
  }
}

}  // namespace
}  // namespace samtal
