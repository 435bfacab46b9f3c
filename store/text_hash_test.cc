#include "store/text_hash.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(text_hash, depends_on_the_key) {
  const hash_key a{1, 2};
  const hash_key b{1, 3};
  EXPECT_NE(keyed_hash(a, "hej"), keyed_hash(b, "hej"));
  EXPECT_EQ(hash_text("hej"), hash_text("hej"));
}

}  // namespace
}  // namespace samtal
