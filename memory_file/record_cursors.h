// The cursors a reading places records with: where it stands in its input
// (input_cursor), and how it takes a record, by its key (key_placement, for
// place_records) or by a shape (shape_placement, for place_by_shape).
#ifndef SAMTAL_MEMORY_FILE_RECORD_CURSORS_H
#define SAMTAL_MEMORY_FILE_RECORD_CURSORS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "memory_file/record_format.h"
#include "memory_file/record_placement.h"
#include "memory_file/record_reader.h"
#include "memory_file/shape_placement.h"
#include "store/node.h"

namespace samtal {

// Where a placing stands in the reader's input: the unread bytes of its
// block, and the nodes taken ahead for the records in it. A placing keeps it
// in a variable of its own, apart from the reader, so that it can stay in
// registers while the nodes are written (what reads past the end of a
// block takes it and gives it back by value, so that its address is never
// taken); `reader->pos` is brought up to date at the end of a block and of
// the placing.
struct input_cursor {
  record_reader* reader;
  const unsigned char* next;  // the next unread byte of the block
  const unsigned char* end;   // the end of what the block holds
  // Each whole record from `next` up to here has a node taken ahead for it,
  // numbered from next_node on.
  const unsigned char* ready_end;
  node_ref next_node = no_node;  // the next of the nodes taken ahead
  node_ref nodes_end = no_node;
  bool given_nodes = false;  // nodes were given for every record; take no more
  node* arena = node_arena;

  explicit input_cursor(record_reader& r)
      : reader(&r), next(r.data + r.pos), end(r.data + r.size), ready_end(next) {}

  // The common case: the next record_size bytes are in the block, and a
  // node is taken ahead for them.
  bool record_ready() const { return next != ready_end; }

  // How many records are ready.
  std::size_t records_ready() const {
    return static_cast<std::size_t>(ready_end - next) / record_size;
  }

  // The node of the ready record at `next`.
  node_ref take_ready_node() { return next_node++; }

  // Takes the nodes `from` to `to` for the records to come, one a record in
  // their order, and no others.
  void give_nodes(node_ref from, node_ref to) {
    next_node = from;
    nodes_end = to;
    given_nodes = true;
    arena = node_arena;
    mark_ready();
  }

  // The next node, taken ahead with the others the block's records need;
  // no_node when none can be had.
  node_ref take_node() {
    if (next_node == nodes_end) {
      if (given_nodes) return no_node;
      constexpr std::uint64_t most_ahead = std::uint64_t{1} << 16;
      const auto whole = static_cast<std::uint64_t>(end - next) / record_size;
      std::uint64_t taken = 0;
      const node_ref first = new_nodes(std::min(whole + 1, most_ahead), taken);
      if (first == no_node) return no_node;
      next_node = first;
      nodes_end = static_cast<node_ref>(first + taken);
      arena = node_arena;
    }
    const node_ref taken = next_node++;
    mark_ready();
    return taken;
  }

  void mark_ready() {
    const auto whole = static_cast<std::size_t>(end - next) / record_size;
    const std::size_t nodes = nodes_end - next_node;
    ready_end = next + record_size * std::min(whole, nodes);
  }

  // Reads up to `count` bytes through the reader, past the block's end.
  std::size_t read_across(void* out, std::size_t count) {
    reader->pos = static_cast<std::size_t>(next - reader->data);
    const std::size_t n = read_bytes(*reader, out, count);
    next = reader->data + reader->pos;
    end = reader->data + reader->size;
    mark_ready();
    return n;
  }

  // Brings the reader up to date and hands the nodes taken ahead and not
  // used out again.
  void finish() {
    reader->pos = static_cast<std::size_t>(next - reader->data);
    if (next_node != nodes_end) return_untouched_nodes(next_node);
  }
};

// What a placing's record that is not ready (input_cursor::record_ready)
// made, and where the input then stands.
template <class Made>
struct taken_across {
  input_cursor input;
  Made made;
};

// The record at `input` taken at the empty link `at`, its node taken first,
// and the key after it read, across the block's end where it must be.
[[gnu::noinline]] inline taken_across<entered_record> enter_across(input_cursor input, link* at) {
  const node_ref made = input.take_node();
  if (made == no_node) return {input, {made, false, 0.0}};
  *at = made;
  input.read_across(input.arena[made].text, node_text_size);
  unsigned char key[key_size];
  if (input.read_across(key, key_size) != key_size) return {input, {made, false, 0.0}};
  const double lookahead = decode_key(key);
  return {input, {made, is_lookahead_key(lookahead), lookahead}};
}

// The record at `input`, read across the block's end where it must be, taken
// at the empty link `at` when its key is `key` (or any key, `any_key`); not
// taken otherwise, or when no node can be had.
[[gnu::noinline]] inline taken_across<shaped_record<node_ref>> enter_shaped_across(
    input_cursor input, link* at, double key, bool any_key) {
  unsigned char record[record_size];
  if (input.read_across(record, record_size) != record_size) return {input, {false, no_node, 0.0}};
  const double read_key = decode_key(record);
  if (!any_key && read_key != key) return {input, {false, no_node, 0.0}};
  const node_ref made = input.take_node();
  if (made == no_node) return {input, {false, no_node, 0.0}};
  std::memcpy(input.arena[made].text, record + key_size, node_text_size);
  *at = made;
  return {input, {true, made, read_key}};
}

// Placing records by their keys, building a node for each.
struct key_placement {
  using place_type = link*;  // the empty link a record goes to
  static constexpr bool places_repeat = false;  // a node a record

  input_cursor input;

  // Takes the record just announced at the empty link `at` and reads the
  // key after it.
  entered_record enter(link* at) {
    if (!input.record_ready()) {
      const taken_across<entered_record> across = enter_across(input, at);
      input = across.input;
      return across.made;
    }
    return enter_ready(at);
  }

  // enter where the text and the next key are both in the block, and the
  // node taken ahead.
  entered_record enter_ready(link* at) {
    const node_ref made = input.take_ready_node();
    *at = made;
    std::memcpy(input.arena[made].text, input.next, node_text_size);
    const double lookahead = decode_key(input.next + node_text_size);
    input.next += record_size;
    return {made, is_lookahead_key(lookahead), lookahead};
  }

  std::size_t records_ready() const { return input.records_ready(); }

  link* child(node_ref made, link_kind kind) const {
    return child_link(input.arena[made], kind);
  }
};

// Placing records by a shape, building a node for each, and checking each
// record's key against the one its place gives it: one pass over the
// records does both.
struct shape_placement {
  input_cursor input;
  std::uint64_t entered = 0;  // records taken, the one whose key failed too

  // Takes the next record at the empty link `at`, where its key must be
  // `key`.
  shaped_record<node_ref> enter(link* at, double key) {
    if (!input.record_ready()) {
      ++entered;
      const taken_across<shaped_record<node_ref>> across =
          enter_shaped_across(input, at, key, false);
      input = across.input;
      return across.made;
    }
    return enter_ready(at, key);
  }

  // Takes the next record at the empty link `at`, whatever its key.
  shaped_record<node_ref> enter_root(link* at) {
    if (!input.record_ready()) {
      ++entered;
      const taken_across<shaped_record<node_ref>> across =
          enter_shaped_across(input, at, 0.0, true);
      input = across.input;
      return across.made;
    }
    return enter_ready(at, decode_key(input.next));
  }

  std::size_t records_ready() const { return input.records_ready(); }

  // enter where the whole record is in the block, and its node taken.
  shaped_record<node_ref> enter_ready(link* at, double key) {
    ++entered;
    const unsigned char* record = input.next;
    input.next += record_size;
    const double read_key = decode_key(record);
    if (read_key != key) return {false, no_node, 0.0};
    const node_ref made = input.take_ready_node();
    std::memcpy(input.arena[made].text, record + key_size, node_text_size);
    *at = made;
    return {true, made, read_key};
  }

  link* child(node_ref made, link_kind kind) const {
    return child_link(input.arena[made], kind);
  }
};

}  // namespace samtal

#endif
