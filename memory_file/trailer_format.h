// The trailer: what follows the records of a memory whose keys alone would
// not put every record back at its place (a memory deeper than the keys keep
// apart). It tells the reader the link each record was written for. In this
// order, after the n records:
//
//   end record  13 bytes: key 0.0 (eight zero bytes), text "form" and a NUL.
//               A reader that knows only the records stops at a key below
//               1e-6, so it reads the n records alone and ignores the rest.
//   shape       ceil(3n / 8) bytes: three bits per record in record order
//               (shape_placement.h), the unused high bits of the last byte 0
//   footer      16 bytes: n, unsigned 64-bit little-endian; the CRC-32 of
//               the shape bytes (zlib's crc32), unsigned 32-bit
//               little-endian; the magic bytes "sam1"
//
// A memory whose keys put every record back at its place is written as the
// records alone, with no trailer.
#ifndef SAMTAL_MEMORY_FILE_TRAILER_FORMAT_H
#define SAMTAL_MEMORY_FILE_TRAILER_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "memory_file/record_format.h"
#include "memory_file/shape_placement.h"

namespace samtal {

inline constexpr unsigned char end_record_text[node_text_size] = {'f', 'o', 'r',
                                                                  'm', 0};
inline constexpr std::size_t end_record_size = record_size;

inline constexpr unsigned char trailer_magic[] = {'s', 'a', 'm', '1'};
inline constexpr std::size_t trailer_magic_size = sizeof trailer_magic;
// The footer: the number of records, the shape's CRC-32, the magic bytes.
inline constexpr std::size_t footer_count_size = 8;
inline constexpr std::size_t footer_checksum_size = 4;
inline constexpr std::size_t footer_size =
    footer_count_size + footer_checksum_size + trailer_magic_size;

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
