#include "store/text_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace samtal {
namespace {

// The reference vectors of SipHash-2-4: key 00 01 ... 0F, message 00 01 ...
// of the given length.
TEST(text_hash, is_siphash_2_4) {
  const hash_key key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  const struct {
    std::size_t length;
    std::uint64_t hash;
  } cases[] = {
      {0, 0x726FDB47DD0E0E31ull},
      {1, 0x74F839C593DC67FDull},
      {15, 0xA129CA6149BE45E5ull},
  };
  for (const auto& c : cases) {
    std::string message;
    for (std::size_t i = 0; i < c.length; ++i) message += static_cast<char>(i);
    EXPECT_EQ(keyed_hash(key, message), c.hash) << c.length;
  }
}

// A text added in pieces, as a sentence's chunks are, hashes as the whole
// text does, wherever it is cut.
TEST(text_hash, pieces_hash_as_their_concatenation) {
  const hash_key key{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};
  std::string message;
  for (int i = 0; i < 23; ++i) message += static_cast<char>('a' + i);
  const std::vector<std::vector<std::size_t>> cuts = {
      {}, {0}, {1}, {7}, {8}, {9}, {4, 8, 12, 16, 20}, {5, 10, 15, 20},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
      {3, 3, 11, 23}};
  for (const auto& at : cuts) {
    text_hasher hasher = start_hash(key);
    std::size_t from = 0;
    for (const std::size_t to : at) {
      add_to_hash(hasher, std::string_view(message).substr(from, to - from));
      from = to;
    }
    add_to_hash(hasher, std::string_view(message).substr(from));
    EXPECT_EQ(finish_hash(hasher), keyed_hash(key, message)) << at.size() << " cuts";
  }
}

TEST(text_hash, depends_on_the_key) {
  const hash_key a{1, 2};
  const hash_key b{1, 3};
  EXPECT_NE(keyed_hash(a, "hej"), keyed_hash(b, "hej"));
  EXPECT_EQ(hash_text("hej"), hash_text("hej"));
}

}  // namespace
}  // namespace samtal
