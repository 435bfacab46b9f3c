/*
 * Computes SipHash-2-4 over text that arrives in pieces, under a key the caller gives or under one
 * secret shared by the whole process. The calls go start, add as often as needed, finish; between
 * them a text_hasher carries the four state words and up to seven bytes that do not yet fill a
 * word. Hashes under the process secret compare only within one run, so none may be kept in a
 * file.
 */
#include "store/text_hash.h"

#include <cstdint>

#include "posix/random_bytes.h"
#include "posix/little_endian.h"

namespace samtal {

namespace {

// `b` must lie in 1 to 63, since shifting a 64-bit value by 64 is undefined.
inline std::uint64_t rotate(std::uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct sip_state {
  std::uint64_t v0, v1, v2, v3;
};

inline void sip_round(sip_state& s) {
  s.v0 += s.v1;
  s.v1 = rotate(s.v1, 13);
  s.v1 ^= s.v0;
  s.v0 = rotate(s.v0, 32);
  s.v2 += s.v3;
  s.v3 = rotate(s.v3, 16);
  s.v3 ^= s.v2;
  s.v0 += s.v3;
  s.v3 = rotate(s.v3, 21);
  s.v3 ^= s.v0;
  s.v2 += s.v1;
  s.v1 = rotate(s.v1, 17);
  s.v1 ^= s.v2;
  s.v2 = rotate(s.v2, 32);
}

inline void absorb(sip_state& s, std::uint64_t m) {
  s.v3 ^= m;
  sip_round(s);
  sip_round(s);
  s.v0 ^= m;
}

hash_key drawn_key() {
  hash_key key{};
  unpredictable_bytes(&key, sizeof key);
  return key;
}

// Drawn when the process starts.
const hash_key process_secret = drawn_key();

}  // namespace

text_hasher start_hash(const hash_key& key) {
  return {key.k0 ^ 0x736F6D6570736575ull, key.k1 ^ 0x646F72616E646F6Dull,
          key.k0 ^ 0x6C7967656E657261ull, key.k1 ^ 0x7465646279746573ull, 0, 0};
}

text_hasher start_text_hash() { return start_hash(process_secret); }

void add_to_hash(text_hasher& hasher, std::string_view piece) {
  sip_state s{hasher.v0, hasher.v1, hasher.v2, hasher.v3};
  const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t left = piece.size();
  const std::size_t filled = hasher.size % 8;
  hasher.size += left;
  if (filled + left < 8) {
    // Too few bytes for a whole word: they go above those already waiting, and the state is
    // untouched, so `s` need not be copied back.
    hasher.word |= decode_little_endian(p, left) << (8 * filled);
    return;
  }
  // With 5 bytes waiting and 10 arriving, 3 complete the word and the other 7 wait in their turn.
  if (filled != 0) {
    const std::size_t taken = 8 - filled;
    absorb(s, hasher.word | decode_little_endian(p, taken) << (8 * filled));
    p += taken;
    left -= taken;
  }
  for (; left >= 8; p += 8, left -= 8) absorb(s, decode_little_endian(p, 8));
  hasher.word = decode_little_endian(p, left);
  hasher.v0 = s.v0;
  hasher.v1 = s.v1;
  hasher.v2 = s.v2;
  hasher.v3 = s.v3;
}

std::uint64_t finish_hash(const text_hasher& hasher) {
  sip_state s{hasher.v0, hasher.v1, hasher.v2, hasher.v3};
  // At most seven bytes wait, so the top byte is free for the total size modulo 256.
  absorb(s, hasher.word | (std::uint64_t{hasher.size & 0xFF} << 56));
  s.v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) sip_round(s);
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t keyed_hash(const hash_key& key, std::string_view text) {
  text_hasher hasher = start_hash(key);
  add_to_hash(hasher, text);
  return finish_hash(hasher);
}

std::uint64_t hash_text(std::string_view text) {
  return keyed_hash(process_secret, text);
}

}  // namespace samtal
