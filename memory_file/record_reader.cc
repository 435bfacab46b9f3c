#include "memory_file/record_reader.h"

#include <cstring>

#include "memory_file/key_placement.h"
#include "memory_file/pending_stack.h"
#include "memory_file/record_format.h"
#include "memory_file/record_shape.h"

namespace samtal {

namespace {

// A node for a record at the empty link `at`, with its text; no_node when
// none can be had.
node_ref make_node(link* at, const unsigned char* text, std::size_t text_size) {
  const node_ref made = new_node();
  if (made == no_node) return no_node;
  *at = made;
  std::memcpy(node_at(made)->text, text, text_size);
  return made;
}

// One record of a reading by keys, after the record of key `top_key` just
// placed at `top`; false when the reading ends at it. Otherwise it is the
// record just placed.
[[gnu::always_inline]] inline bool place_by_key(key_placement<false>& place, node_ref& top,
                                                double& top_key, std::uint64_t& placed,
                                                records_read& read, double key,
                                                const unsigned char* text,
                                                std::size_t text_size) {
  if (!is_lookahead_key(key)) return false;
  const key_place where = find_place(place, top, top_key, key);
  if (where.kind == fits_nowhere) {
    read.left = key;
    return false;
  }
  const node_ref made = make_node(
      child_link(*node_at(where.parent), static_cast<link_kind>(where.kind)), text, text_size);
  if (made == no_node) {
    read.out_of_memory = true;
    return false;
  }
  top = made;
  top_key = key;
  ++placed;
  return true;
}

// A link waiting for a record in a reading by a shape: the link `kind` of
// `parent`, or the reading's own first link where `parent` is no_node.
struct waiting_link {
  node_ref parent;
  link_kind kind;
};

struct shape_reading {
  const unsigned char* shape = nullptr;
  std::uint64_t next_record = 0;  // the number of the record to take next
  pending_stack<waiting_link> waiting;
  link built = no_node;
};

// One record of a reading by a shape; false when it is not taken.
[[gnu::always_inline]] inline bool place_by_shape(shape_reading& reading, shaped_read& read,
                                                  double key, const unsigned char* text,
                                                  std::size_t text_size) {
  const std::uint64_t i = reading.next_record++;
  const waiting_link at = reading.waiting.top();
  const double expected = reading.waiting.top_key();
  reading.waiting.pop();
  if ((i != 0 && key != expected) || text_size != node_text_size) {
    read.failed_record = i;
    return false;
  }
  link* to = at.parent == no_node ? &reading.built : child_link(*node_at(at.parent), at.kind);
  const node_ref made = make_node(to, text, text_size);
  if (made == no_node) {
    read.failed_record = i;
    read.out_of_memory = true;
    return false;
  }
  // The links the record's bits announce, reply first so that the sibling
  // is taken next; their keys are derived from the record's own key, which
  // is the one its place gives it.
  const unsigned bits = shape_bits(reading.shape, i);
  if (bits & shape_reply_bit) reading.waiting.push({made, link_kind::reply}, reply_key(key));
  if (bits & shape_next_bit) reading.waiting.push({made, link_kind::next}, next_key(key));
  if (bits & shape_sibling_bit) reading.waiting.push({made, link_kind::sibling}, sibling_key(key));
  return true;
}

}  // namespace

records_read read_node(record_input& in, link* at, const record_view& first) {
  records_read read;
  const node_ref root = make_node(at, first.text, first.text_size);
  if (root == no_node) {
    read.out_of_memory = true;
    return read;
  }
  std::uint64_t placed = 1;
  key_placement<false> place;
  node_ref top = root;
  double top_key = first.key;
  for (;;) {
    // The records of the block at hand, then the first of the next block
    // (or the tail) through take_record.
    while (in.next != in.end) {
      const unsigned char* record = in.next;
      in.next += record_size;
      if (!place_by_key(place, top, top_key, placed, read, decode_key(record),
                        record + key_size, node_text_size)) {
        read.placed = placed;
        return read;
      }
    }
    record_view record;
    if (!take_record(in, record) || !place_by_key(place, top, top_key, placed, read, record.key,
                                                  record.text, record.text_size)) {
      read.placed = placed;
      return read;
    }
  }
}

shaped_read read_shaped_nodes(record_input& in, link* at, const record_view& first,
                              const unsigned char* shape, std::uint64_t records) {
  shaped_read read;
  shape_reading reading;
  reading.shape = shape;
  reading.waiting.push({no_node, link_kind::sibling}, first.key);
  if (!place_by_shape(reading, read, first.key, first.text, first.text_size)) return read;
  while (reading.next_record < records) {
    while (in.next != in.end && reading.next_record < records) {
      const unsigned char* record = in.next;
      in.next += record_size;
      if (!place_by_shape(reading, read, decode_key(record), record + key_size,
                          node_text_size)) {
        return read;
      }
    }
    if (reading.next_record == records) break;
    record_view record;
    if (!take_record(in, record)) {
      read.failed_record = reading.next_record;
      return read;
    }
    if (!place_by_shape(reading, read, record.key, record.text, record.text_size)) return read;
  }
  *at = reading.built;
  read.placed = true;
  return read;
}

}  // namespace samtal
