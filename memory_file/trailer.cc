#include "memory_file/trailer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "memory_file/reading_in_parts.h"
#include "memory_file/record_format.h"
#include "memory_file/shape_placement.h"
#include "memory_file/trailer_format.h"

namespace samtal {

namespace {

std::uint32_t shape_checksum(const unsigned char* shape, std::uint64_t size) {
  return static_cast<std::uint32_t>(
      ::crc32_z(::crc32_z(0, nullptr, 0), shape, static_cast<z_size_t>(size)));
}

// Back to the input's first byte; where that cannot be done, the input reads
// as empty from here on.
void go_back_to_start(record_reader& reader) {
  if (!rewind_input(reader)) reader = memory_reader(nullptr, 0);
}

// Makes every check after the magic bytes, in order, up to the first key,
// reading each byte of the tail once; the first that fails. The shape is
// read into trailer.shape.
trailer_fault first_failed_check(record_reader& reader, std::uint64_t size,
                                 const trailer_footer& footer,
                                 file_trailer& trailer) {
  if (size < smallest_trailer_file) return trailer_fault::too_short;
  const std::uint64_t n = footer.records;
  trailer.records = n;
  if (n == 0) return trailer_fault::no_records;
  // A damaged footer can give any n; bounded by the size first, the sum
  // cannot overflow.
  if (n > size / record_size || trailer_file_size(n) != size) {
    return trailer_fault::size;
  }

  const std::uint64_t records_size = record_size * n;
  unsigned char end[end_record_size];
  if (!read_input_at(reader, records_size, end, sizeof end)) return trailer_fault::size;
  if (!std::ranges::equal(end, end_record())) return trailer_fault::end_record;
  std::vector<unsigned char>& shape = trailer.shape;
  shape.resize(shape_size(n));
  if (!read_input_at(reader, records_size + end_record_size, shape.data(), shape.size())) {
    return trailer_fault::size;
  }
  if (shape_checksum(shape.data(), shape.size()) != footer.checksum) {
    return trailer_fault::checksum;
  }
  const unsigned used_bits = static_cast<unsigned>(3 * n % 8);
  if (used_bits != 0 && (shape.back() >> used_bits) != 0) {
    return trailer_fault::unused_bits;
  }
  if (!shape_uses_exactly(shape.data(), n)) {
    return trailer_fault::shape;
  }

  unsigned char first[key_size];
  if (!read_input_at(reader, 0, first, sizeof first) || !is_first_key(decode_key(first))) {
    return trailer_fault::first_key;
  }
  trailer.first_key = decode_key(first);
  return trailer_fault::none;
}

}  // namespace

bool read_by_trailer(record_reader& reader, link* at, file_trailer& trailer) {
  trailer = file_trailer();
  std::uint64_t size = 0;
  if (!input_size(reader, size) || size < trailer_magic_size) return false;
  // A file shorter than a footer that ends in the magic bytes is checked
  // too, and found too short.
  unsigned char footer_bytes[footer_size] = {};
  const std::size_t footer_part =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, footer_size));
  trailer_footer footer;
  if (!read_input_at(reader, size - footer_part,
                     footer_bytes + footer_size - footer_part, footer_part) ||
      !decode_footer(footer_bytes, footer)) {
    go_back_to_start(reader);
    return false;
  }

  trailer.fault = first_failed_check(reader, size, footer, trailer);
  if (trailer.fault == trailer_fault::none) {
    go_back_to_start(reader);
    if (!read_shaped_records(reader, at, trailer.first_key, trailer.shape.data(),
                           trailer.records, trailer.faulty_record)) {
      trailer.fault = trailer_fault::key;
    }
  }
  // The verdict, here alone.
  trailer.state = trailer.fault == trailer_fault::none ? trailer_state::valid
                                                       : trailer_state::faulty;
  if (trailer.state == trailer_state::valid) return true;
  trailer.shape.clear();
  go_back_to_start(reader);
  return false;
}

void write_trailer(record_writer& writer, const std::vector<unsigned char>& shape,
                   std::uint64_t records) {
  const auto end = end_record();
  unsigned char footer[footer_size];
  encode_footer({records, shape_checksum(shape.data(), shape.size())}, footer);
  write_bytes(writer, end.data(), end.size());
  write_bytes(writer, shape.data(), shape.size());
  write_bytes(writer, footer, sizeof footer);
}

}  // namespace samtal
