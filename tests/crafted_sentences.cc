#include "tests/crafted_sentences.h"

namespace samtal::testing {

namespace {

constexpr char alphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
static_assert(sizeof alphabet - 1 == 64);
constexpr std::size_t length = 5;

// The `i`th five-character sentence, its characters the base-64 digits of i.
std::string sentence_number(std::uint64_t i) {
  std::string text(length, ' ');
  for (std::size_t at = 0; at < length; ++at, i >>= 6) text[at] = alphabet[i & 63];
  return text;
}

}  // namespace

std::uint64_t unkeyed_hash(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

std::vector<std::string> crafted_sentences(std::size_t count) {
  std::vector<std::string> texts;
  texts.reserve(count);
  constexpr std::uint64_t low_bits = (std::uint64_t{1} << 18) - 1;
  for (std::uint64_t i = 0; texts.size() < count && i < (std::uint64_t{1} << 30); ++i) {
    std::string text = sentence_number(i);
    if ((unkeyed_hash(text) & low_bits) < 256) texts.push_back(std::move(text));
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
