// How a reader places records by a shape instead of their keys. The shape
// gives three bits per record, in record order (trailer_format.h).
//
// Read in record order, the shape is a pre-order walk: the first record is
// the root; every later record goes to the first link still waiting to be
// filled, where the waiting links are those the bits of the records before
// it announced, a node's sibling before its next before its reply, and the
// links of a node's subtree before those its parent announced after it. A
// shape uses exactly n records when the last link is filled by record n.
#ifndef SAMTAL_MEMORY_FILE_SHAPE_PLACEMENT_H
#define SAMTAL_MEMORY_FILE_SHAPE_PLACEMENT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory_file/pending_stack.h"
#include "memory_file/record_placement.h"
#include "memory_file/trailer_format.h"
#include "store/node.h"

namespace samtal {

// The three bits of record `i` (the shape holds at least i + 1 records).
inline unsigned shape_bits(const unsigned char* shape, std::uint64_t i) {
  const std::uint64_t bit = 3 * i;
  const std::uint64_t byte = bit / 8;
  const unsigned shift = static_cast<unsigned>(bit % 8);
  unsigned bits = shape[byte] >> shift;
  if (shift > 5) bits |= static_cast<unsigned>(shape[byte + 1]) << (8 - shift);
  return bits & 7;
}

// Writes the bits of one record after another into a shape, a byte at a
// time.
struct shape_builder {
  unsigned char* next_byte = nullptr;  // null: no shape is wanted
  unsigned pending = 0;       // bits not yet stored, from the least significant
  unsigned pending_count = 0;  // how many, fewer than 8

  void add(unsigned bits) {
    pending |= bits << pending_count;
    pending_count += 3;
    if (pending_count >= 8) {
      *next_byte++ = static_cast<unsigned char>(pending);
      pending >>= 8;
      pending_count -= 8;
    }
  }

  // Stores the bits of the last, partly used byte.
  void finish() {
    if (pending_count != 0) *next_byte = static_cast<unsigned char>(pending);
  }
};

// The bits of a node's links.
inline unsigned node_shape_bits(const node& n) {
  return (n.sibling != no_node ? shape_sibling_bit : 0) |
         (n.next != no_node ? shape_next_bit : 0) |
         (n.reply != no_node ? shape_reply_bit : 0);
}

// Whether `shape` uses exactly `records` records: counting the links still
// waiting to be filled (the root's at first; each record fills one and
// announces as many as its bits), none is missing for a record before the
// last, and none is left after it. Which link each record fills does not
// change how many wait, so no stack is needed to tell.
inline bool shape_uses_exactly(const unsigned char* shape, std::uint64_t records) {
  static constexpr unsigned char announced[8] = {0, 1, 1, 2, 1, 2, 2, 3};
  std::uint64_t waiting = 1;
  for (std::uint64_t i = 0; i < records; ++i) {
    if (waiting == 0) return false;
    waiting = waiting - 1 + announced[shape_bits(shape, i)];
  }
  return waiting == 0;
}

// What a placing by a shape made of a record it took: false `taken` ends
// the placing; otherwise the record's children hang from `made`, and their
// keys are derived from `key`, the record's own key, which equals the key
// its place gives it (and is read from the record, not worked out from its
// parent's, so that no record waits for the keys of the ones before it).
template <class Made>
struct shaped_record {
  bool taken;
  Made made;
  double key;
};

// Puts on `waiting` the links that the bits of record `i`, made `record`,
// announce, reply first so that the sibling is taken next; with room made.
template <class Place, class Waiting>
void announce_links(const unsigned char* shape, std::uint64_t i,
                    const shaped_record<node_ref>& record, Waiting& waiting, Place& place) {
  const unsigned bits = shape_bits(shape, i);
  waiting.make_room(3);
  waiting.push_if((bits & shape_reply_bit) != 0, place.child(record.made, link_kind::reply),
                  reply_key(record.key));
  waiting.push_if((bits & shape_next_bit) != 0, place.child(record.made, link_kind::next),
                  next_key(record.key));
  waiting.push_if((bits & shape_sibling_bit) != 0,
                  place.child(record.made, link_kind::sibling), sibling_key(record.key));
}

// Takes the next record by the shape: the `i`th, at the link on top of
// `waiting` (which the caller has seen is not empty), and puts the links its
// bits announce on top, reply first so that the sibling is taken next; false
// when the placing ends there. At
// hand: the record is at hand (place.records_ready()) and the stack has
// room for its links near its bottom, so that nothing calls out.
template <bool at_hand, class Place, class Waiting>
[[gnu::always_inline]] inline bool place_shaped_next(const unsigned char* shape,
                                                     std::uint64_t i, Waiting& waiting,
                                                     Place& place) {
  const auto at = waiting.top();
  const double at_key = waiting.top_key();
  waiting.pop();
  shaped_record<node_ref> record;
  if constexpr (at_hand) {
    record = place.enter_ready(at, at_key);
  } else {
    record = place.enter(at, at_key);
  }
  if (!record.taken) return false;
  const unsigned bits = shape_bits(shape, i);
  const auto push_if = [&](bool kept, link_kind kind, double key) __attribute__((always_inline)) {
    if constexpr (at_hand) {
      waiting.push_near_if(kept, place.child(record.made, kind), key);
    } else {
      waiting.push_if(kept, place.child(record.made, kind), key);
    }
  };
  if (!at_hand) waiting.make_room(3);
  push_if((bits & shape_reply_bit) != 0, link_kind::reply, reply_key(record.key));
  push_if((bits & shape_next_bit) != 0, link_kind::next, next_key(record.key));
  push_if((bits & shape_sibling_bit) != 0, link_kind::sibling, sibling_key(record.key));
  return true;
}

template <class Place, class Waiting>
struct shaped_run {
  Place place;
  Waiting waiting;
  std::uint64_t next_record;
  bool ended;  // the placing ended before next_record
};

// Places records by the shape for as long as they are at hand. A function
// of its own, which takes the placing and gives it back by value, so that
// all it works with stays in registers. A record takes one link and adds at
// most three.
template <class Place, class Waiting>
[[gnu::noinline]] shaped_run<Place, Waiting> place_shaped_ready(const unsigned char* shape,
                                                                std::uint64_t i,
                                                                std::uint64_t records,
                                                                Place place, Waiting waiting) {
  for (;;) {
    const std::size_t room = waiting.room_near() / 2;
    std::uint64_t steps = std::min<std::uint64_t>(
        {place.records_ready(), room > 0 ? room - 1 : 0, records - i});
    if (steps == 0) return {place, waiting, i, false};
    do {
      if (waiting.empty()) return {place, waiting, i, false};
      if (!place_shaped_next<true>(shape, i, waiting, place)) return {place, waiting, i, true};
      ++i;
    } while (--steps != 0);
  }
}

// Places records `i` up to `end` by `shape`, each at the link on top of
// `waiting`, and stops early, with `i` at the next record, where no link
// waits. False when a record was not taken. The caller's `place` does the
// reading:
//   shaped_record<node_ref> place.enter(link* at, double key)
//     takes the next record at `at`, where its key must be `key`;
//   std::size_t place.records_ready() const
//     how many records enter can take from what it holds;
//   shaped_record<node_ref> place.enter_ready(link* at, double key)
//     enter, for those records, with no call out;
//   link* place.child(node_ref made, link_kind kind)
//     where the sibling, next or reply of what enter made goes.
template <class Place, class Waiting>
bool place_shaped_records(const unsigned char* shape, std::uint64_t& i, std::uint64_t end,
                          Waiting& waiting, Place& place) {
  while (i < end && !waiting.empty()) {
    if (place.records_ready() != 0 && waiting.room_near() >= 4) {
      const auto run = place_shaped_ready(shape, i, end, place, waiting);
      place = run.place;
      waiting = run.waiting;
      i = run.next_record;
      if (run.ended) return false;
      continue;
    }
    if (!place_shaped_next<false>(shape, i, waiting, place)) return false;
    ++i;
  }
  return true;
}

// Places `records` records by `shape`, the first at `root` with key `key`.
// True when every record was taken and the shape used exactly `records`.
template <class Place>
bool place_by_shape(const unsigned char* shape, std::uint64_t records, link* root,
                    double key, Place& place) {
  // The links waiting to be filled and their keys, the next one on top.
  pending_stack<link*> memory;
  auto waiting = memory.start();
  waiting.push(root, key);
  std::uint64_t i = 0;
  return place_shaped_records(shape, i, records, waiting, place) && i == records &&
         waiting.empty();
}

// A record placed where no link of its own part of the records waits for
// it: its number, its key, and what was made of it, whose links the records
// after it fill.
struct shaped_root {
  std::uint64_t record;
  double key;
  link made = no_node;
};

// Places records `i` up to `end` by `shape` as place_by_shape does, where
// the links that records before `i` announced are not known: a record that
// no link of these records waits for is taken with the key it has, at a
// link of its own, and added to `roots`, up to `most_roots` of them; then it
// stops (the records from `i` on are left). `waiting` holds, at the end, the
// links still waiting. False when a record was not taken; `i` is then that
// record.
template <class Place, class Waiting>
bool place_shaped_roots(const unsigned char* shape, std::uint64_t& i, std::uint64_t end,
                        Place& place, Waiting& waiting, std::vector<shaped_root>& roots,
                        std::size_t most_roots) {
  while (i < end) {
    if (waiting.empty()) {
      if (roots.size() == most_roots) return true;
      roots.push_back({i, 0.0});
      const shaped_record<node_ref> record = place.enter_root(&roots.back().made);
      if (!record.taken) return false;
      roots.back().key = record.key;
      announce_links(shape, i, record, waiting, place);
      ++i;
      continue;
    }
    if (!place_shaped_records(shape, i, end, waiting, place)) return false;
  }
  return true;
}

}  // namespace samtal

#endif
