#include "memory_file/record_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"
#include "memory_file/shape_placement.h"
#include "posix/file_io.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t first_block_size = std::size_t{64} << 10;

// Makes at least one more byte available at `data`; false at the end. The
// block starts small and doubles, up to block_size, each time a read fills
// it, so that a small file costs a small block and a large one is read in
// large blocks.
bool refill(record_reader& reader) {
  if (reader.fd < 0) return false;
  if (reader.block.empty()) {
    reader.block.resize(first_block_size);
  } else if (reader.size == reader.block.size() &&
             reader.block.size() < block_size) {
    reader.block.resize(2 * reader.block.size());
  }
  const ssize_t n = read_some(reader.fd, reader.block.data(), reader.block.size());
  if (n <= 0) return false;
  reader.data = reader.block.data();
  reader.size = static_cast<std::size_t>(n);
  reader.pos = 0;
  return true;
}

// Placing records by their keys, building a node for each.
struct key_placement {
  using place_type = link*;  // the empty link a record goes to

  record_reader& reader;

  // Takes the record just announced at the empty link `at` and reads the
  // key after it into `lookahead`; false when there is none or it is not a
  // lookahead key (the reading ends).
  bool enter(link* at, node_ref& made, double& lookahead) {
    made = new_node();
    if (made == no_node) return false;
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

  static link* child(node_ref made, link_kind kind) {
    return child_link(*node_at(made), kind);
  }
};

// Placing records by a shape, building a node for each, and checking each
// record's key against the one its place gives it: one pass over the
// records does both.
struct shape_placement {
  static constexpr bool checks_keys = true;
  record_reader& reader;
  std::uint64_t entered = 0;  // records taken, the one whose key failed too

  // Takes the next record at the empty link `at`, where its key must be
  // `key`.
  bool enter(link* at, double key) {
    ++entered;
    unsigned char bytes[record_size];
    const unsigned char* record = bytes;
    if (reader.size - reader.pos >= record_size) {
      record = reader.data + reader.pos;
      reader.pos += record_size;
    } else if (read_bytes(reader, bytes, record_size) != record_size) {
      return false;
    }
    if (decode_key(record) != key) return false;
    const node_ref made = new_node();
    if (made == no_node) return false;
    std::memcpy(node_at(made)->text, record + key_size, node_text_size);
    *at = made;
    return true;
  }

  static link* child(link* parent, link_kind kind) {
    return child_link(*node_at(*parent), kind);
  }
};

}  // namespace

record_reader memory_reader(const void* data, std::size_t size) {
  record_reader reader;
  reader.data = static_cast<const unsigned char*>(data);
  reader.size = size;
  return reader;
}

bool input_size(const record_reader& reader, std::uint64_t& size) {
  if (reader.fd < 0) {
    size = reader.size;
    return true;
  }
  struct stat st;
  if (::fstat(reader.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool read_input_from(record_reader& reader, std::uint64_t offset,
                     std::vector<unsigned char>& bytes) {
  if (reader.fd < 0) {
    if (offset < reader.size) {
      bytes.insert(bytes.end(), reader.data + offset, reader.data + reader.size);
    }
    reader.pos = 0;
    return true;
  }
  const bool read = ::lseek(reader.fd, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
                    read_whole(reader.fd, bytes);
  return rewind_input(reader) && read;
}

bool rewind_input(record_reader& reader) {
  reader.pos = 0;
  if (reader.fd < 0) return true;
  reader.data = nullptr;
  reader.size = 0;
  return ::lseek(reader.fd, 0, SEEK_SET) == 0;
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
  if (!place_by_shape(shape, records, &built, key, place)) {
    failed_record = place.entered - 1;
    return false;
  }
  *at = built;
  return true;
}

}  // namespace samtal
