/*
 * Hands out a source's bytes through one block at a time, and builds nodes from the records in
 * them. The byte and key reads share the block and the position in it with the cursors that the
 * two tree reads place records through. A new reader holds no block, so its first read fetches
 * one.
 */
#include "memory_file/record_reader.h"

#include <algorithm>
#include <cstring>

#include "memory_file/record_cursors.h"
#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"
#include "memory_file/shape_placement.h"

namespace samtal {

namespace {

// Makes at least one more byte available at `data`; false at the end.
bool refill(record_reader& reader) {
  if (!reader.source.next(reader.source, reader.data, reader.size)) return false;
  reader.pos = 0;
  return true;
}

}  // namespace

record_reader memory_reader(const void* data, std::size_t size) {
  record_reader reader;
  reader.source = memory_source(data, size);
  return reader;
}

record_reader file_reader(int fd) {
  record_reader reader;
  reader.source = file_source(fd);
  return reader;
}

bool input_size(const record_reader& reader, std::uint64_t& size) {
  return reader.source.size(reader.source, size);
}

bool read_input_at(record_reader& reader, std::uint64_t offset, void* out,
                   std::size_t count) {
  if (!reader.source.seek(reader.source, offset)) return false;
  // With size and pos equal, the next read fetches a block from the new offset instead of using up
  // the old one.
  reader.data = nullptr;
  reader.size = 0;
  reader.pos = 0;
  return read_bytes(reader, out, count) == count;
}

bool rewind_input(record_reader& reader) {
  reader.data = nullptr;
  reader.size = 0;
  reader.pos = 0;
  return reader.source.seek(reader.source, 0);
}

std::size_t read_bytes(record_reader& reader, void* out, std::size_t count) {
  auto* to = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < count) {
    // A key may straddle blocks: with 3 of its 8 bytes left, one pass copies 3 and the next 5.
    if (reader.pos == reader.size && !refill(reader)) break;
    const std::size_t n = std::min(count - done, reader.size - reader.pos);
    std::memcpy(to + done, reader.data + reader.pos, n);
    reader.pos += n;
    done += n;
  }
  return done;
}

bool read_key(record_reader& reader, double& key) {
  unsigned char bytes[key_size];
  if (read_bytes(reader, bytes, key_size) != key_size) return false;
  key = decode_key(bytes);
  return true;
}

double read_node(record_reader& reader, link* at, double key) {
  key_placement place{input_cursor(reader)};
  const double lookahead = place_records(at, key, place);
  // Placing may work on a copy of the cursor, but copies it back into place, so this finishes the
  // cursor where reading stopped.
  place.input.finish();
  return lookahead;
}

bool read_shaped_nodes(record_reader& reader, link* at, double key,
                       const unsigned char* shape, std::uint64_t records,
                       std::uint64_t& failed_record) {
  link built = no_node;
  shape_placement place{input_cursor(reader)};
  const bool placed = place_by_shape(shape, records, &built, key, place);
  place.input.finish();
  if (!placed) {
    // The count includes the record that failed: 3 entered means record 2, counted from 0.
    failed_record = place.entered - 1;
    return false;
  }
  *at = built;
  return true;
}

}  // namespace samtal
