// The hash of a sentence's text for the lookup index: SipHash-2-4, keyed
// with a secret drawn from the system's random source when the process
// starts. Without the secret nobody can choose texts that fall into
// the same slots, so no memory file can make lookups slower than a scan.
#ifndef SAMTAL_STORE_TEXT_HASH_H
#define SAMTAL_STORE_TEXT_HASH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace samtal {

struct hash_key {
  std::uint64_t k0;
  std::uint64_t k1;
};

// A hash being computed over a text that comes in pieces (a sentence's
// chunks): the pieces added one after another hash as their concatenation
// does, so no text needs to be put together first.
struct text_hasher {
  std::uint64_t v0, v1, v2, v3;  // SipHash's state
  std::uint64_t word;  // the bytes not yet absorbed, from the least significant
  std::size_t size;    // bytes added so far; size % 8 of them are in `word`
};

text_hasher start_hash(const hash_key& key);
// A hash under this process's secret.
text_hasher start_text_hash();
void add_to_hash(text_hasher& hasher, std::string_view piece);
std::uint64_t finish_hash(const text_hasher& hasher);

// SipHash-2-4 of `text` under `key`.
std::uint64_t keyed_hash(const hash_key& key, std::string_view text);

// keyed_hash under this process's secret.
std::uint64_t hash_text(std::string_view text);

}  // namespace samtal

#endif
