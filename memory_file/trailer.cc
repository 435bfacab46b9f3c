#include "memory_file/trailer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/shape_placement.h"
#include "memory_file/trailer_format.h"

namespace samtal {

namespace {

std::uint32_t shape_checksum(const unsigned char* shape, std::uint64_t size) {
  return static_cast<std::uint32_t>(
      ::crc32_z(::crc32_z(0, nullptr, 0), shape, static_cast<z_size_t>(size)));
}

// The shape alone: whether it uses exactly its number of records.
struct structure_check {
  static constexpr bool checks_keys = false;
  struct frame {};
  static bool enter(frame, double) { return true; }
  static frame child(frame, link_kind) { return {}; }
};

// Every check after the magic bytes, in order, up to the first key. The
// reader is at the input's first byte, and is left there.
trailer_fault check_found(record_reader& reader, std::uint64_t size,
                          const unsigned char* footer, trailer& found) {
  if (size < smallest_trailer_file) return trailer_fault::too_short;
  const std::uint64_t n = decode_little_endian(footer, footer_count_size);
  found.records = n;
  if (n == 0) return trailer_fault::no_records;
  // A damaged footer can give any n; bounded by the size first, the sum
  // cannot overflow.
  if (n > size / record_size || trailer_file_size(n) != size) {
    return trailer_fault::size;
  }

  const std::uint64_t records_size = record_size * n;
  std::vector<unsigned char> tail;
  if (!read_input_from(reader, records_size, tail) ||
      tail.size() != size - records_size) {
    return trailer_fault::size;
  }
  const unsigned char zero_key[key_size] = {};
  if (std::memcmp(tail.data(), zero_key, key_size) != 0 ||
      std::memcmp(tail.data() + key_size, end_record_text, node_text_size) != 0) {
    return trailer_fault::end_record;
  }
  const unsigned char* shape = tail.data() + end_record_size;
  const std::uint64_t shape_bytes = shape_size(n);
  const unsigned char* crc = shape + shape_bytes + footer_count_size;
  if (shape_checksum(shape, shape_bytes) !=
      decode_little_endian(crc, footer_checksum_size)) {
    return trailer_fault::checksum;
  }
  const unsigned used_bits = static_cast<unsigned>(3 * n % 8);
  if (used_bits != 0 && (shape[shape_bytes - 1] >> used_bits) != 0) {
    return trailer_fault::unused_bits;
  }
  structure_check structure;
  if (!place_by_shape(shape, n, structure_check::frame{}, 0.0, structure)) {
    return trailer_fault::shape;
  }

  double first = 0.0;
  const bool first_read = read_key(reader, first);
  if (!rewind_input(reader) || !first_read || !(first > 0.0)) {
    return trailer_fault::first_key;
  }
  found.first_key = first;
  found.shape.assign(shape, shape + shape_bytes);
  return trailer_fault::none;
}

}  // namespace

void check_trailer(record_reader& reader, trailer& found) {
  found = trailer();
  std::uint64_t size = 0;
  if (!input_size(reader, size) || size < trailer_magic_size) return;
  const std::uint64_t footer_at = size < footer_size ? 0 : size - footer_size;
  std::vector<unsigned char> end;
  if (!read_input_from(reader, footer_at, end) || end.size() != size - footer_at ||
      !std::equal(end.end() - trailer_magic_size, end.end(), trailer_magic)) {
    return;
  }
  found.fault = check_found(reader, size, end.data(), found);
  found.state = found.fault == trailer_fault::none ? trailer_state::valid
                                                   : trailer_state::faulty;
}

void write_trailer(record_writer& writer, const std::vector<unsigned char>& shape,
                   std::uint64_t records) {
  unsigned char end_record[end_record_size] = {};
  std::memcpy(end_record + key_size, end_record_text, node_text_size);
  unsigned char footer[footer_size];
  encode_little_endian(records, footer, footer_count_size);
  encode_little_endian(shape_checksum(shape.data(), shape.size()),
                       footer + footer_count_size, footer_checksum_size);
  std::memcpy(footer + footer_count_size + footer_checksum_size, trailer_magic,
              trailer_magic_size);

  write_bytes(writer, end_record, sizeof end_record);
  write_bytes(writer, shape.data(), shape.size());
  write_bytes(writer, footer, sizeof footer);
}

}  // namespace samtal
