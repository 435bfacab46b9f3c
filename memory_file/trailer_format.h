// The trailer: what follows the records of a memory whose keys alone would
// not put every record back at its place (a memory deeper than the keys keep
// apart). It tells the reader the link each record was written for. In this
// order, after the n records:
//
//   end record  13 bytes: key 0.0 (eight zero bytes), text "form" and a NUL.
//               A reader that knows only the records stops at a key below
//               1e-6, so it reads the n records alone and ignores the rest.
//   shape       ceil(3n / 8) bytes: three bits per record in record order,
//               the unused high bits of the last byte 0. For record i (from
//               0), bit 3i is set when its node has a sibling, bit 3i+1 when
//               it has a next, bit 3i+2 when it has a reply; bit b of the
//               shape is bit (b mod 8), counted from the least significant,
//               of byte b / 8.
//   footer      16 bytes: n, unsigned 64-bit little-endian; the CRC-32 of
//               the shape bytes (zlib's crc32), unsigned 32-bit
//               little-endian; the magic bytes "sam1"
//
// A memory whose keys put every record back at its place is written as the
// records alone, with no trailer.
#ifndef SAMTAL_MEMORY_FILE_TRAILER_FORMAT_H
#define SAMTAL_MEMORY_FILE_TRAILER_FORMAT_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "memory_file/record_format.h"
#include "posix/little_endian.h"

namespace samtal {

// The end record: a key no later record may have, then a text of its own.
inline constexpr double end_record_key = 0.0;
inline constexpr unsigned char end_record_text[node_text_size] = {'f', 'o', 'r',
                                                                  'm', 0};
inline constexpr std::size_t end_record_size = record_size;
static_assert(!is_lookahead_key(end_record_key));

// The end record's bytes.
inline std::array<unsigned char, end_record_size> end_record() {
  std::array<unsigned char, end_record_size> bytes{};
  encode_key(end_record_key, bytes.data());
  std::copy(std::begin(end_record_text), std::end(end_record_text),
            bytes.begin() + key_size);
  return bytes;
}

// The shape's three bits of a record.
inline constexpr unsigned shape_sibling_bit = 1;
inline constexpr unsigned shape_next_bit = 2;
inline constexpr unsigned shape_reply_bit = 4;

// Bytes of the shape of `records` records; `records` below 2^62.
inline std::uint64_t shape_size(std::uint64_t records) {
  return (3 * records + 7) / 8;
}

inline constexpr unsigned char trailer_magic[] = {'s', 'a', 'm', '1'};
inline constexpr std::size_t trailer_magic_size = sizeof trailer_magic;
inline constexpr std::size_t footer_count_size = 8;
inline constexpr std::size_t footer_checksum_size = 4;
inline constexpr std::size_t footer_size =
    footer_count_size + footer_checksum_size + trailer_magic_size;

struct trailer_footer {
  std::uint64_t records = 0;   // n
  std::uint32_t checksum = 0;  // the shape's CRC-32
};

inline void encode_footer(const trailer_footer& footer, unsigned char* bytes) {
  encode_little_endian(footer.records, bytes, footer_count_size);
  encode_little_endian(footer.checksum, bytes + footer_count_size,
                       footer_checksum_size);
  std::copy(std::begin(trailer_magic), std::end(trailer_magic),
            bytes + footer_count_size + footer_checksum_size);
}

// False when the footer_size bytes do not end in the magic bytes.
inline bool decode_footer(const unsigned char* bytes, trailer_footer& footer) {
  if (!std::equal(std::begin(trailer_magic), std::end(trailer_magic),
                  bytes + footer_count_size + footer_checksum_size)) {
    return false;
  }
  footer.records = decode_little_endian(bytes, footer_count_size);
  footer.checksum = static_cast<std::uint32_t>(
      decode_little_endian(bytes + footer_count_size, footer_checksum_size));
  return true;
}

// The size of a file of `records` records and their trailer; `records` at
// most 2^64 / 16, so that nothing overflows.
inline std::uint64_t trailer_file_size(std::uint64_t records) {
  return record_size * records + end_record_size + shape_size(records) +
         footer_size;
}

// The smallest file with a trailer: one record.
inline constexpr std::uint64_t smallest_trailer_file =
    record_size + end_record_size + 1 + footer_size;

}  // namespace samtal

#endif
