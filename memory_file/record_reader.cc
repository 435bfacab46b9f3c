#include "memory_file/record_reader.h"

#include <algorithm>
#include <cstring>

#include "memory_file/record_format.h"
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

// Takes the record just announced at the empty link `at` and reads the key
// after it into `lookahead`; false when there is none or it is not a
// lookahead key (the reading ends).
inline bool enter(record_reader& reader, link* at, double& lookahead) {
  node* n = new_node();
  *at = n;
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

// The placement of record_placement.h, written out for nodes: the same
// tests in the same order, on an explicit stack of the nodes whose tests are
// not all made yet.
double read_node(record_reader& reader, link* at, double key) {
  struct pending {
    node* n;
    double key;
    int tested;  // how many of the sibling, next and reply tests are made
  };
  std::vector<pending> stack;
  stack.reserve(64);
  double lookahead = 0.0;
  if (!enter(reader, at, lookahead)) return 0.0;
  stack.push_back({*at, key, 0});
  for (;;) {
    pending& top = stack.back();
    link* child = nullptr;
    switch (top.tested) {
      case 0:
        if (lookahead == sibling_key(top.key)) {
          top.tested = 1;
          child = &top.n->sibling;
          break;
        }
        [[fallthrough]];
      case 1:
        if (lookahead == next_key(top.key)) {
          top.tested = 2;
          child = &top.n->next;
          break;
        }
        [[fallthrough]];
      case 2:
        if (lookahead == reply_key(top.key)) {
          // Nothing is left to test on this node: its reply takes its place.
          child = &top.n->reply;
          stack.pop_back();
          break;
        }
        stack.pop_back();
        if (stack.empty()) return lookahead;
        continue;
    }
    const double announced = lookahead;
    if (!enter(reader, child, lookahead)) return 0.0;
    stack.push_back({*child, announced, 0});
  }
}

}  // namespace samtal
