#include "console/conversation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/sentence.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

class conversation : public ::testing::Test {
 protected:
  void SetUp() override { testing::forget_memory(); }
};

// Two draws with the same clock value over lists of the same length pick
// the same position, whatever the sentences and wherever the lists are.
TEST_F(conversation, the_same_seed_picks_the_same_position_in_any_list) {
  link first = no_node;
  link second = no_node;
  link* ends[] = {&first, &second};
  for (int i = 0; i < 30; ++i) {
    for (link*& end : ends) {
      add_sentence(end, (end == ends[0] ? "a" : "b") + std::to_string(i));
      end = &node_at(*end)->sibling;
    }
  }
  // The second list is searched first, so that it is indexed when drawn.
  find_or_add_sentence(&second, "saknas");
  find_or_add_sentence(&first, "saknas");
  for (unsigned seed : {0u, 1u, 17u, 1000u, 123456u}) {
    const std::string a(chunk_text(*node_at(*choose_sentence(&first, seed))));
    const std::string b(chunk_text(*node_at(*choose_sentence(&second, seed))));
    EXPECT_EQ(a.substr(1), b.substr(1)) << "seed " << seed;
  }
}

// The choice is position (r mod n) of the list, however long the list and
// however it is counted and stepped through.
TEST_F(conversation, the_drawn_position_is_r_mod_n_in_list_order) {
  link head = no_node;
  link* end = &head;
  std::size_t length = 0;
  for (const std::size_t upto : {2u, 7u, 8u, 9u, 10u, 17u, 100u, 1000u}) {
    for (; length < upto; ++length) {
      add_sentence(end, "s" + std::to_string(length));
      end = &node_at(*end)->sibling;
    }
    for (unsigned seed = 0; seed < 200; ++seed) {
      std::srand(seed);
      link* expected = &head;
      for (auto step = std::size_t(std::rand()) % length; step > 0; --step) {
        expected = &node_at(*expected)->sibling;
      }
      ASSERT_EQ(choose_sentence(&head, seed), expected)
          << "seed " << seed << ", " << length << " sentences";
    }
  }
}

TEST_F(conversation, a_single_reply_draws_nothing) {
  find_or_add_sentence(&memory_root, "ensam");
  std::srand(99);
  const int first = std::rand();
  std::srand(99);
  EXPECT_EQ(choose_sentence(&memory_root, 5), &memory_root);
  EXPECT_EQ(std::rand(), first);
}

TEST_F(conversation, turns_run_as_the_first_conversation_shows) {
  console c;
  open_memory_console(c, "hej\n");
  EXPECT_EQ(listen(c, &memory_root, 'o'), no_reply_known);
  EXPECT_EQ(c.out.pending, "\n>>?\n");

  c.out.pending.clear();
  c.in = memory_input("hej hej\n");
  EXPECT_EQ(respond(c, &memory_root, 'f'), no_reply_known);
  EXPECT_EQ(c.out.pending, ">hej\n>>?\n");

  c.out.pending.clear();
  c.in = memory_input("\n\nhej\navsluta\n");
  EXPECT_EQ(listen(c, &memory_root, 'o'), quit_word_typed);
  EXPECT_EQ(c.out.pending, "\n>>hej hej\n>");
  EXPECT_EQ(testing::describe(memory_root), "hej\n  hej |hej\n");
}

TEST_F(conversation, the_end_of_input_counts_as_the_quit_word) {
  console c;
  open_memory_console(c, "hej\n\n\n");
  find_or_add_reply(find_or_add_sentence(&memory_root, "hej"), "svar");
  EXPECT_EQ(listen(c, &memory_root, 'o'), quit_word_typed);
  EXPECT_EQ(c.out.pending, "\n>>svar\n>");
}

TEST_F(conversation, an_exchange_may_go_any_number_of_turns_deep) {
  // A chain of replies s0 -> s1 -> s2 ...; the user types the even ones and
  // the program answers with the odd ones, all in one exchange.
  constexpr int turns = 300'000;
  link* at = find_or_add_sentence(&memory_root, "s0");
  std::string script;
  for (int i = 1; i < 2 * turns; ++i) {
    at = find_or_add_reply(at, "s" + std::to_string(i));
    if (i % 2 == 0) script += "s" + std::to_string(i) + "\n";
  }
  console c;
  open_memory_console(c, "s0\n" + script + "avsluta\n");
  EXPECT_EQ(listen(c, &memory_root, 'o'), quit_word_typed);
  const std::string last_turn =
      "\n>>s" + std::to_string(2 * turns - 1) + "\n>";
  ASSERT_GE(c.out.pending.size(), last_turn.size());
  EXPECT_EQ(c.out.pending.substr(c.out.pending.size() - last_turn.size()),
            last_turn);
}

}  // namespace
}  // namespace samtal
