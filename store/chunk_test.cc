/*
 * Checks same_text on chains built node by node, which allows cuts that add_sentence does not
 * make, such as five-byte or empty chunks. Each table row gives two lists of chunk texts and
 * whether they read the same once joined.
 */
#include "store/chunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/test_memory.h"

namespace samtal {
namespace {

// A chain with exactly these chunk texts (up to five bytes each, as a memory
// file can give).
node_ref chain(const std::vector<std::string>& chunks) {
  node_ref first = no_node;
  link* at = &first;
  for (const std::string& text : chunks) {
    *at = new_node();
    // Only the text's own bytes are copied, so a chunk under five bytes ends at a NUL that must
    // already be in the new node.
    std::memcpy(node_at(*at)->text, text.data(), text.size());
    at = &node_at(*at)->next;
  }
  return first;
}

TEST(chunk, same_text_compares_whole_texts_however_they_are_cut) {
  testing::forget_memory();
  const struct {
    std::vector<std::string> a, b;
    bool same;
  } cases[] = {
      {{"hej "}, {"hej "}, true},
      {{"hej ", "hej"}, {"hej h", "ej"}, true},
      {{"abcde", "fghij"}, {"abcd", "efgh", "ij"}, true},
      {{"a", "b", "c"}, {"abc"}, true},
      {{"hej", ""}, {"hej"}, true},
      {{""}, {"", ""}, true},
      {{"hej"}, {"hej "}, false},
      {{"hej ", "hej"}, {"hej ", "hej", "!"}, false},
      {{"Hej"}, {"hej"}, false},
      {{"abcd", "efgh"}, {"abcd", "efgx"}, false},
      {{"abcde"}, {"abcd"}, false},
      {{""}, {"a"}, false},
  };
  for (const auto& c : cases) {
    const node_ref a = chain(c.a);
    const node_ref b = chain(c.b);
    EXPECT_EQ(same_text(a, b), c.same) << c.a.size() << " / " << c.b.size() << " chunks";
    // Swapped, so that either side can be the one that runs out first, as "hej" does against "hej
    // ".
    EXPECT_EQ(same_text(b, a), c.same);
    EXPECT_TRUE(same_text(a, a));
  }
}

}  // namespace
}  // namespace samtal
