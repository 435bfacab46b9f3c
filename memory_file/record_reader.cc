#include "memory_file/record_reader.h"

#include <algorithm>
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
[[gnu::always_inline]] inline bool place_by_key(waiting_cursor<false>& place, node_ref& top,
                                                double& top_key, std::uint64_t& placed,
                                                records_read& read, double key,
                                                const unsigned char* text,
                                                std::size_t text_size) {
  if (!is_lookahead_key(key)) return false;
  const key_place where = find_place<false>(place, top, top_key, key);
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

// The links waiting for a record in a reading by a shape, the next on top.
// Nodes never move, so a link is held as its address (one word, written
// and read whole).
using waiting_links = pending_stack<link*>;
using links_cursor = waiting_links::cursor;

// Puts on `waiting` the links that the bits of a record, made `made`, of
// key `key`, announce: reply first, so that the sibling is taken next. The
// keys are derived from the record's own key, which is the one its place
// gives it. Written without a branch on which links there are. At bottom:
// the stack has room for them among its first entries (room_at_bottom).
template <bool at_bottom>
[[gnu::always_inline]] inline void announce_links(links_cursor& waiting, unsigned bits,
                                                  node_ref made, double key) {
  node& n = *node_at(made);
  if (!at_bottom) waiting.make_room(3);
  waiting.push_if<at_bottom>((bits & shape_reply_bit) != 0, &n.reply, reply_key(key));
  waiting.push_if<at_bottom>((bits & shape_next_bit) != 0, &n.next, next_key(key));
  waiting.push_if<at_bottom>((bits & shape_sibling_bit) != 0, &n.sibling, sibling_key(key));
}

// Record `i` of a reading by a shape, at the link on top of `waiting`; false
// when it is not taken. At bottom: as for announce_links (where the stack's
// top and the links announced lie among its first entries, the steps have
// nothing else to look at).
template <bool at_bottom>
[[gnu::always_inline]] inline bool place_by_shape(const unsigned char* shape, std::uint64_t i,
                                                  links_cursor& waiting, shaped_read& read,
                                                  double key, const unsigned char* text,
                                                  std::size_t text_size) {
  link* const at = waiting.top();
  const double expected = waiting.top_key<at_bottom>();
  waiting.pop<at_bottom>();
  if (key != expected || text_size != node_text_size) {
    read.failed_record = i;
    return false;
  }
  const node_ref made = new_node();
  if (made == no_node) {
    read.failed_record = i;
    read.out_of_memory = true;
    return false;
  }
  *at = made;
  announce_links<at_bottom>(waiting, shape_bits(shape, i), made, key);
  // The text last: a store of bytes may be to anything, and would make the
  // stack's top be loaded again before the links are announced.
  std::memcpy(node_at(made)->text, text, text_size);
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
  waiting_nodes<false> waiting;
  waiting_cursor<false> place = waiting.start();
  node_ref top = root;
  double top_key = first.key;
  for (;;) {
    // The records of the block at hand, then the first of the next block
    // (or the tail) through take_record.
    // (The block's cursor is kept in a variable of its own while its
    // records are placed, so that it stays in a register.)
    for (const unsigned char* record = in.next; record != in.end;) {
      const unsigned char* taken = record;
      record += record_size;
      if (!place_by_key(place, top, top_key, placed, read, decode_key(taken), taken + key_size,
                        node_text_size)) {
        in.next = record;
        read.placed = placed;
        return read;
      }
    }
    in.next = in.end;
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
  link built = no_node;
  const node_ref root = make_node(&built, first.text, first.text_size);
  if (root == no_node || first.text_size != node_text_size) {
    read.out_of_memory = root == no_node;
    return read;
  }
  waiting_links links;
  links_cursor waiting = links.start();
  announce_links<false>(waiting, shape_bits(shape, 0), root, first.key);
  std::uint64_t i = 1;
  while (i < records) {
    // The records of the block at hand, then the first of the next block
    // through take_record.
    const auto at_hand = static_cast<std::uint64_t>(in.end - in.next) / record_size;
    const unsigned char* next = in.next;
    for (const std::uint64_t end = i + std::min(at_hand, records - i); i < end; ++i) {
      const unsigned char* taken = next;
      next += record_size;
      const double key = decode_key(taken);
      const bool placed =
          waiting.room_at_bottom(3)
              ? place_by_shape<true>(shape, i, waiting, read, key, taken + key_size, node_text_size)
              : place_by_shape<false>(shape, i, waiting, read, key, taken + key_size, node_text_size);
      if (!placed) return read;
    }
    in.next = next;
    if (i == records) break;
    record_view record;
    if (!take_record(in, record)) {
      read.failed_record = i;
      return read;
    }
    if (!place_by_shape<false>(shape, i, waiting, read, record.key, record.text,
                               record.text_size)) {
      return read;
    }
    ++i;
  }
  *at = built;
  read.placed = true;
  return read;
}

}  // namespace samtal
