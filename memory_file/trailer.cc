#include "memory_file/trailer.h"

#include <zlib.h>

#include <algorithm>

#include "memory_file/record_format.h"
#include "memory_file/record_shape.h"
#include "memory_file/trailer_format.h"

namespace samtal {

namespace {

std::uint32_t shape_checksum(const unsigned char* shape, std::uint64_t size) {
  return static_cast<std::uint32_t>(
      ::crc32_z(::crc32_z(0, nullptr, 0), shape, static_cast<z_size_t>(size)));
}

// Makes every check after the magic bytes that needs no record, in order,
// reading the end record and the shape (into trailer.shape) once; the
// first that fails.
trailer_fault first_failed_check(record_input& in, const trailer_footer& footer,
                                 file_trailer& trailer) {
  const std::uint64_t size = in.size;
  if (size < smallest_trailer_file) return trailer_fault::too_short;
  const std::uint64_t n = footer.records;
  trailer.records = n;
  if (n == 0) return trailer_fault::no_records;
  // A damaged footer can give any n; bounded by the size first, the sum
  // cannot overflow.
  if (n > size / record_size || trailer_file_size(n) != size) return trailer_fault::size;

  const std::uint64_t records_size = record_size * n;
  unsigned char end[end_record_size];
  if (!read_bytes_at(in, records_size, end, sizeof end)) return trailer_fault::size;
  if (!std::ranges::equal(end, end_record())) return trailer_fault::end_record;
  std::vector<unsigned char>& shape = trailer.shape;
  shape.resize(shape_size(n));
  if (!read_bytes_at(in, records_size + end_record_size, shape.data(), shape.size())) {
    return trailer_fault::size;
  }
  if (shape_checksum(shape.data(), shape.size()) != footer.checksum) {
    return trailer_fault::checksum;
  }
  const unsigned used_bits = static_cast<unsigned>(3 * n % 8);
  if (used_bits != 0 && (shape.back() >> used_bits) != 0) return trailer_fault::unused_bits;
  if (!shape_uses_exactly(shape.data(), n)) return trailer_fault::shape;
  return trailer_fault::none;
}

}  // namespace

void check_trailer(record_input& in, file_trailer& trailer) {
  trailer = file_trailer();
  if (!in.size_known || in.size < trailer_magic_size) return;
  // A file shorter than a footer that ends in the magic bytes is checked
  // too, and found too short.
  unsigned char footer_bytes[footer_size] = {};
  const auto footer_part = static_cast<std::size_t>(std::min<std::uint64_t>(in.size, footer_size));
  trailer_footer footer;
  if (!read_bytes_at(in, in.size - footer_part, footer_bytes + footer_size - footer_part,
                     footer_part) ||
      !decode_footer(footer_bytes, footer)) {
    return;
  }
  trailer.fault = first_failed_check(in, footer, trailer);
  if (trailer.fault == trailer_fault::none) {
    trailer.state = trailer_state::unread;
  } else {
    trailer.state = trailer_state::faulty;
    trailer.shape.clear();
  }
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
