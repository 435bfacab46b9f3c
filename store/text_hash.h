// The hash of a sentence's text for the lookup index: SipHash-2-4, keyed
// with a secret drawn from the system's random source when the process
// starts. Without the secret nobody can choose texts that fall into
// the same slots, so no memory file can make lookups slower than a scan.
#ifndef SAMTAL_STORE_TEXT_HASH_H
#define SAMTAL_STORE_TEXT_HASH_H

#include <cstdint>
#include <string_view>

namespace samtal {

struct hash_key {
  std::uint64_t k0;
  std::uint64_t k1;
};

// SipHash-2-4 of `text` under `key`.
std::uint64_t keyed_hash(const hash_key& key, std::string_view text);

// keyed_hash under this process's secret.
std::uint64_t hash_text(std::string_view text);

}  // namespace samtal

#endif
