#include "text/closest_name.h"

#include <gtest/gtest.h>

namespace samtal {
namespace {

TEST(closest_name, edits_count_a_swap_of_neighbours_as_one) {
  const struct {
    const char* a;
    const char* b;
    std::size_t edits;
  } cases[] = {
      {"", "", 0},
      {"minne", "minne", 0},
      {"", "abc", 3},
      {"minen", "minne", 1},       // a swap
      {"mine", "minne", 1},        // a character put in
      {"minnne", "minne", 1},      // one taken out
      {"minna", "minne", 1},       // one changed
      {"ca", "abc", 3},            // no edit after a swap: not 2
      {"kontrolera", "kontrollera", 1},
      {"f\xC3\xB6rena", "forena", 1},  // UTF-8: one character, two bytes
      {"f\xF6rena", "forena", 1},      // ISO 8859-1
      {"f\xC3\xB6rena", "f\xF6rena", 1},
      {"visa", "dot", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.edits) << c.a << " " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a), c.edits) << c.b << " " << c.a;
  }
}

TEST(closest_name, only_a_name_close_enough_is_offered) {
  const std::vector<std::string> commands{"visa", "bygg", "l\xE4r", "f\xF6rena",
                                          "forena", "kontrollera", "dot"};
  const struct {
    const char* typed;
    const char* offered;  // empty: none
  } cases[] = {
      {"forna", "forena"},
      {"vias", "visa"},
      {"kontrolera", "kontrollera"},
      {"dto", "dot"},
      {"lr", "l\xE4r"},
      {"x", ""},            // one character: only the same name
      {"xyz", ""},
      {"titta", ""},
      {"visa", "visa"},
      {"bygga", "bygg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(closest_name(c.typed, commands), c.offered) << c.typed;
  }
  // Of names equally close, the first in byte order, whatever their order.
  EXPECT_EQ(closest_name("mina", {"minc", "minb"}), "minb");
  EXPECT_EQ(closest_name("mina", {}), "");
  EXPECT_EQ(edits_allowed(""), 0u);
  EXPECT_EQ(edits_allowed("ab"), 1u);
  EXPECT_EQ(edits_allowed("abcd"), 1u);
  EXPECT_EQ(edits_allowed("abcde"), 2u);
  EXPECT_EQ(edits_allowed("\xC3\xA5\xC3\xA4"), 1u);  // two characters
}

}  // namespace
}  // namespace samtal
