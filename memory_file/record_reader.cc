#include "memory_file/record_reader.h"

#include <algorithm>
#include <cstring>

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

// Placing records by their keys, building a node for each.
struct key_placement {
  record_reader& reader;

  // Takes the record just announced at the empty link `at` and reads the
  // key after it into `lookahead`; false when there is none or it is not a
  // lookahead key (the reading ends).
  bool enter(link* at, double& lookahead) {
    const node_ref made = new_node();
    node* n = node_at(made);
    *at = made;
    if (reader.size - reader.pos >= record_size) {
      // The common case: the text and the next key are both in the block.
      const unsigned char* bytes = reader.data + reader.pos;
      std::memcpy(n->text, bytes, node_text_size);
      lookahead = decode_key(bytes + node_text_size);
      reader.pos += record_size;
    } else {
      read_bytes(reader, n->text, node_text_size);
      if (!read_key(reader, lookahead)) return false;
    }
    return is_lookahead_key(lookahead);
  }

  static link* child(link* at, link_kind kind) {
    return child_link(*node_at(*at), kind);
  }
};

// Placing records by a shape, building a node for each, and checking each
// record's key against the one its place gives it: one pass over the
// records does both.
struct shape_placement {
  struct frame {
    link* at;      // the empty link the record goes to
    double key;    // the key the record must have there
  };

  record_reader& reader;
  std::uint64_t entered = 0;  // records taken, the one whose key failed too

  bool enter(const frame& place) {
    ++entered;
    unsigned char bytes[record_size];
    const unsigned char* record = bytes;
    if (reader.size - reader.pos >= record_size) {
      record = reader.data + reader.pos;
      reader.pos += record_size;
    } else if (read_bytes(reader, bytes, record_size) != record_size) {
      return false;
    }
    if (decode_key(record) != place.key) return false;
    const node_ref made = new_node();
    std::memcpy(node_at(made)->text, record + key_size, node_text_size);
    *place.at = made;
    return true;
  }

  static frame child(const frame& parent, link_kind kind) {
    return {child_link(*node_at(*parent.at), kind), derived_key(parent.key, kind)};
  }
};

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
  key_placement place{reader};
  return place_records(at, key, place);
}

bool read_shaped_nodes(record_reader& reader, link* at, double key,
                       const unsigned char* shape, std::uint64_t records,
                       std::uint64_t& failed_record) {
  link built = no_node;
  shape_placement place{reader};
  if (!place_by_shape(shape, records, shape_placement::frame{&built, key}, place)) {
    failed_record = place.entered - 1;
    return false;
  }
  *at = built;
  return true;
}

}  // namespace samtal
