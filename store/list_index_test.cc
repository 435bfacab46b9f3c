#include "store/list_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/sentence.h"
#include "tests/crafted_sentences.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

class list_index_test : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

// The list's sentences by a plain walk: the link of each first chunk.
std::vector<link*> walk(link* list) {
  std::vector<link*> firsts;
  for (link* l = list; *l != no_node; l = &node_at(*l)->sibling) firsts.push_back(l);
  return firsts;
}

link* append(link* list, const std::string& text) {
  link* end = list;
  while (*end != no_node) end = &node_at(*end)->sibling;
  return add_sentence(end, text);
}

// Sentences that share prefixes, span several chunks or differ only at the
// end, filed one by one until the list is well past the index threshold.
std::vector<std::string> texts() {
  std::vector<std::string> t = {"hej", "hej hej", "hej ", "Hej", "he",
                                std::string(60, 'x'), std::string(61, 'x'),
                                std::string(60, 'x') + "y"};
  for (int i = 0; i < 32; ++i) t.push_back("mening " + std::to_string(i));
  return t;
}

TEST_F(list_index_test, filing_past_the_threshold_finds_every_sentence_again) {
  const std::vector<std::string> all = texts();
  std::vector<link*> filed;
  for (std::size_t k = 0; k < all.size(); ++k) {
    filed.push_back(find_or_add_sentence(&memory_root, all[k]));
    for (std::size_t i = 0; i <= k; ++i) {
      EXPECT_EQ(find_or_add_sentence(&memory_root, all[i]), filed[i])
          << all[i] << " after " << k + 1 << " sentences";
    }
    ASSERT_EQ(walk(&memory_root).size(), k + 1);
  }
}

TEST_F(list_index_test, the_earliest_of_equal_sentences_is_found) {
  std::vector<link*> early;
  for (int i = 0; i < 12; ++i) {
    early.push_back(append(&memory_root, "tidig " + std::to_string(i)));
  }
  link* first_x = append(&memory_root, "x");
  append(&memory_root, "x");
  EXPECT_EQ(find_or_add_sentence(&memory_root, "x"), first_x);

  // Appended behind the index's back, as a load does: a copy of every
  // sentence, then new ones.
  for (int i = 0; i < 12; ++i) append(&memory_root, "tidig " + std::to_string(i));
  link* late = append(&memory_root, "sen");
  append(&memory_root, "sen");
  const std::size_t length = walk(&memory_root).size();

  EXPECT_EQ(find_or_add_sentence(&memory_root, "x"), first_x);
  EXPECT_EQ(find_or_add_sentence(&memory_root, "sen"), late);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(find_or_add_sentence(&memory_root, "tidig " + std::to_string(i)),
              early[i]);
  }
  EXPECT_EQ(walk(&memory_root).size(), length);
}

TEST_F(list_index_test, counts_and_positions_follow_a_growing_list) {
  for (std::size_t length = 1; length <= 40; ++length) {
    append(&memory_root, "s" + std::to_string(length));
    const std::vector<link*> firsts = walk(&memory_root);
    ASSERT_EQ(count_sentences(&memory_root), length);
    for (std::size_t i = 0; i < length; ++i) {
      EXPECT_EQ(sentence_at(&memory_root, i), firsts[i]) << i << " of " << length;
    }
  }
}

TEST_F(list_index_test, a_list_filled_anew_is_indexed_anew) {
  for (int i = 0; i < 20; ++i) find_or_add_sentence(&memory_root, "gammal " + std::to_string(i));
  ASSERT_EQ(count_sentences(&memory_root), 20u);
  testing::forget_memory();
  for (int i = 0; i < 10; ++i) find_or_add_sentence(&memory_root, "ny " + std::to_string(i));
  EXPECT_EQ(count_sentences(&memory_root), 10u);
  link* found = find_or_add_sentence(&memory_root, "gammal 15");
  ASSERT_EQ(walk(&memory_root).size(), 11u);
  EXPECT_EQ(match_sentence(walk(&memory_root).back(), "gammal 15"), found);
}

// Once every node has been reused, the same references and head links stand
// for another memory: a list filled anew there is indexed anew, even where its
// first sentence has the number the old one had.
TEST_F(list_index_test, every_node_reused_drops_every_index) {
  reuse_all_nodes();
  std::vector<link*> old;
  for (int i = 0; i < 20; ++i) {
    old.push_back(find_or_add_sentence(&memory_root, "gammal " + std::to_string(i)));
  }
  ASSERT_EQ(count_sentences(&memory_root), 20u);
  const node_ref old_head = memory_root;
  reuse_all_nodes();
  for (int i = 0; i < 12; ++i) append(&memory_root, "ny " + std::to_string(i));
  ASSERT_EQ(memory_root, old_head);
  EXPECT_EQ(count_sentences(&memory_root), 12u);
  EXPECT_EQ(sentence_at(&memory_root, 11), walk(&memory_root)[11]);
  EXPECT_EQ(find_or_add_sentence(&memory_root, "ny 10"),
            match_sentence(walk(&memory_root)[10], "ny 10"));
  link* added = find_or_add_sentence(&memory_root, "gammal 15");
  ASSERT_EQ(walk(&memory_root).size(), 13u);
  EXPECT_EQ(match_sentence(walk(&memory_root).back(), "gammal 15"), added);
  EXPECT_EQ(list_end(&memory_root), &node_at(*walk(&memory_root).back())->sibling);
}

// The end of a list, however it grew: by filing, by appending behind the
// store's back (as a load does), from empty, and after the memory was filled
// anew.
TEST_F(list_index_test, the_end_of_a_list_is_found_however_it_grew) {
  EXPECT_EQ(list_end(&memory_root), &memory_root);
  append(&memory_root, "f\xF6rst");
  EXPECT_EQ(list_end(&memory_root), &node_at(memory_root)->sibling);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) append(&memory_root, "bak " + std::to_string(i));
    EXPECT_EQ(list_end(&memory_root), &node_at(*walk(&memory_root).back())->sibling);
    for (int i = 0; i < 12; ++i) {
      find_or_add_sentence(&memory_root, std::to_string(round) + " " + std::to_string(i));
    }
    EXPECT_EQ(list_end(&memory_root), &node_at(*walk(&memory_root).back())->sibling);
  }
  testing::forget_memory();
  append(&memory_root, "ny");
  EXPECT_EQ(list_end(&memory_root), &node_at(memory_root)->sibling);
}

// Sentences crafted to fall into the same slots under a hash without a
// secret cost no more probes than any others: each lookup, of a sentence in
// the list or of one that is not, looks at a few slots, never at a run of
// the others.
TEST_F(list_index_test, sentences_crafted_against_an_unkeyed_hash_cost_a_few_probes) {
  constexpr std::size_t count = 20'000;
  const struct {
    const char* what;
    std::vector<std::string> texts;
  } cases[] = {
      {"crafted", testing::crafted_sentences(count + 1'000)},
      {"ordinary", testing::ordinary_sentences(count + 1'000)},
  };
  // They are what they claim: different, and in the first 256 slots of a
  // table of 2^18 under the unkeyed hash.
  const std::vector<std::string>& crafted = cases[0].texts;
  EXPECT_EQ(std::set<std::string>(crafted.begin(), crafted.end()).size(), crafted.size());
  for (const std::string& text : crafted) {
    ASSERT_LT(testing::unkeyed_hash(text) & ((1u << 18) - 1), 256u) << text;
  }
  for (const auto& c : cases) {
    testing::forget_memory();
    std::vector<link*> filed;
    link* end = &memory_root;
    for (std::size_t i = 0; i < count; ++i) {
      filed.push_back(add_sentence(end, c.texts[i]));
      end = &node_at(*end)->sibling;
    }
    const std::uint64_t before = index_probe_steps();
    // The first lookup indexes the whole list.
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(find_or_add_sentence(&memory_root, c.texts[i]), filed[i]) << c.what;
    }
    // Sentences not in the list are added.
    for (std::size_t i = count; i < c.texts.size(); ++i) {
      link* added = find_or_add_sentence(&memory_root, c.texts[i]);
      ASSERT_EQ(match_sentence(end, c.texts[i]), added) << c.what;
      end = &node_at(*end)->sibling;
    }
    const std::uint64_t steps = index_probe_steps() - before;
    const std::uint64_t operations = count + c.texts.size();
    EXPECT_LT(steps, 4 * operations) << c.what << ": " << steps << " slots for "
                                     << operations << " insertions and lookups";
  }
}

}  // namespace
}  // namespace samtal
