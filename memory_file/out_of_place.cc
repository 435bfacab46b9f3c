#include "memory_file/out_of_place.h"

#include "memory_file/key_placement.h"
#include "memory_file/record_shape.h"
#include "memory_file/record_walk.h"

namespace samtal {

namespace {

// Reads the records of a walk instead of a file. Each place the reader would
// fill is followed, link by link, in the memory that is being written: the
// node found there (none where the memory has none) is the one saved at that
// place, and a record is back in place when it is that very node.
struct placement_check {
  record_walk walk;
  walk_step current;  // the record just taken
  std::uint64_t seen = 0;
  std::uint64_t in_place = 0;
  shape_builder shape;  // the shape of the walk's records, if wanted

  // Takes the next record of the walk; false once it is over.
  bool take() {
    if (!next_record(walk, current)) return false;
    if (shape.next_byte != nullptr) shape.add(node_shape_bits(*current.n));
    ++seen;
    return true;
  }

  // The record just taken lies at `saved_here`.
  void enter(node_ref saved_here) {
    if (node_at(saved_here) == current.n) ++in_place;
  }
};

node_ref saved_at(node_ref parent, link_kind kind) {
  return parent == no_node ? no_node : *child_link(*node_at(parent), kind);
}

}  // namespace

std::uint64_t count_records_out_of_place(node_ref first, double key, unsigned char* shape) {
  placement_check check;
  check.shape.next_byte = shape;
  start_walk(check.walk, first, key);
  if (!check.take()) return 0;
  if (is_first_key(key)) {
    waiting_nodes<true> waiting;
    waiting_cursor<true> place = waiting.start();
    check.enter(first);
    node_ref top = first;  // the place of the record just taken
    double top_key = key;
    while (check.take() && is_lookahead_key(check.current.key)) {
      const key_place where = find_place<true>(place, top, top_key, check.current.key);
      if (where.kind == fits_nowhere) break;
      top = saved_at(where.parent, static_cast<link_kind>(where.kind));
      top_key = check.current.key;
      check.enter(top);
    }
  }
  // The records after the reading would end are not placed.
  while (check.take()) {
  }
  if (shape != nullptr) check.shape.finish();
  return check.seen - check.in_place;
}

}  // namespace samtal
