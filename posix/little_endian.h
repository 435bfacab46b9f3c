// Numbers stored as little-endian bytes, whatever the machine's own order.
#ifndef SAMTAL_POSIX_LITTLE_ENDIAN_H
#define SAMTAL_POSIX_LITTLE_ENDIAN_H

#include <cstddef>
#include <cstdint>

namespace samtal {

// The low `size` bytes of `value` (at most 8), the least significant first.
inline void encode_little_endian(std::uint64_t value, unsigned char* bytes,
                                 std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// The number that `size` bytes (at most 8) hold, the least significant first.
inline std::uint64_t decode_little_endian(const unsigned char* bytes,
                                          std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return value;
}

}  // namespace samtal

#endif
