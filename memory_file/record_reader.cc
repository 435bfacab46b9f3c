#include "memory_file/record_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"

namespace samtal {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

// Makes at least one more byte available at `data`; false at the end.
bool refill(record_reader& reader) {
  if (reader.fd < 0) return false;
  reader.block.resize(block_size);
  for (;;) {
    const ssize_t n = ::read(reader.fd, reader.block.data(), block_size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    reader.data = reader.block.data();
    reader.size = static_cast<std::size_t>(n);
    reader.pos = 0;
    return true;
  }
}

// The reader's side of placing records: each record becomes a new node at
// the link it was placed at.
struct node_builder {
  record_reader& reader;

  bool enter(link* at, double& lookahead) {
    node* n = new_node();
    *at = n;
    read_bytes(reader, n->text, node_text_size);
    return read_key(reader, lookahead) && is_lookahead_key(lookahead);
  }

  static link* child(link* parent, link_kind kind) {
    node& n = **parent;
    switch (kind) {
      case link_kind::sibling: return &n.sibling;
      case link_kind::next: return &n.next;
      case link_kind::reply: break;
    }
    return &n.reply;
  }
};

}  // namespace

record_reader memory_reader(const void* data, std::size_t size) {
  record_reader reader;
  reader.data = static_cast<const unsigned char*>(data);
  reader.size = size;
  return reader;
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
  node_builder builder{reader};
  return place_records(at, key, builder);
}

}  // namespace samtal
