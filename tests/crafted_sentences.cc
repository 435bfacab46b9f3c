/*
 * Finds by trial five-character texts that unkeyed_hash sends to a few low values, and makes plain
 * texts of the same shape without looking at their hashes. Both kinds are numbers written in base
 * 64, so different numbers below 2^30 give different texts.
 */
#include "tests/crafted_sentences.h"

namespace samtal::testing {

namespace {

constexpr char alphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
static_assert(sizeof alphabet - 1 == 64);
constexpr std::size_t length = 5;

// The `i`th five-character sentence, its characters the base-64 digits of
// i, the last the lowest.
std::string sentence_number(std::uint64_t i) {
  std::string text(length, ' ');
  // i = 65 gives "aaabb": 65 is 1 * 64 + 1, and the digit 1 is 'b'.
  for (std::size_t at = length; at-- > 0; i >>= 6) text[at] = alphabet[i & 63];
  return text;
}

constexpr std::uint64_t fnv_offset = 0xCBF29CE484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001B3ull;

inline std::uint64_t fnv_step(std::uint64_t h, char c) {
  // Without the cast, a negative char would be widened with ones and change the high bits too.
  return (h ^ static_cast<unsigned char>(c)) * fnv_prime;
}

inline std::uint64_t final_mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::uint64_t unkeyed_hash(std::string_view text) {
  std::uint64_t h = fnv_offset;
  for (const char c : text) h = fnv_step(h, c);
  return final_mix(h);
}

std::vector<std::string> crafted_sentences(std::size_t count) {
  std::vector<std::string> texts;
  texts.reserve(count);
  constexpr std::uint64_t low_bits = (std::uint64_t{1} << 18) - 1;
  // The hash of the first four characters serves all 64 last ones.
  for (std::uint64_t prefix = 0; texts.size() < count && prefix < (1u << 24); ++prefix) {
    // The shift leaves the last digit 0, a placeholder that is overwritten once a last character
    // passes.
    std::string text = sentence_number(prefix << 6);
    std::uint64_t h = fnv_offset;
    for (std::size_t at = 0; at + 1 < length; ++at) h = fnv_step(h, text[at]);
    for (int last = 0; last < 64 && texts.size() < count; ++last) {
      // 256 of 2^18 values pass, about one text in 1024, so the 2^30 texts hold roughly a million;
      // if they run out, the list is shorter than `count`.
      if ((final_mix(fnv_step(h, alphabet[last])) & low_bits) < 256) {
        text[length - 1] = alphabet[last];
        texts.push_back(text);
      }
    }
  }
  return texts;
}

std::vector<std::string> ordinary_sentences(std::size_t count) {
  std::vector<std::string> texts;
  texts.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) texts.push_back(sentence_number(i));
  return texts;
}

}  // namespace samtal::testing
