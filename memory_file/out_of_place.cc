#include "memory_file/out_of_place.h"

#include "memory_file/record_placement.h"
#include "memory_file/record_walk.h"
#include "memory_file/shape_placement.h"

namespace samtal {

namespace {

// Reads the records of a walk instead of a file. Each place the reader would
// fill is followed, link by link, in the memory that is being written: the
// node found there (none where the memory has none) is the one saved at that
// place, and a record is back in place when it is that very node.
struct placement_check {
  using place_type = node_ref;  // the node saved at a place; none if none is
  // Off the memory's tree, every place holds none: a long run of records
  // that the keys alone would put there leaves a run of equal places.
  static constexpr bool places_repeat = true;

  record_walk walk;
  walk_step current;  // the record just announced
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

  entered_record enter(node_ref saved_here) {
    if (node_at(saved_here) == current.n) ++in_place;
    if (!take()) return {saved_here, false, 0.0};
    return {saved_here, is_lookahead_key(current.key), current.key};
  }

  static node_ref child(node_ref saved_here, link_kind kind) {
    return saved_here == no_node ? no_node : *child_link(*node_at(saved_here), kind);
  }
};

}  // namespace

std::uint64_t count_records_out_of_place(node_ref first, double key,
                                         unsigned char* shape) {
  placement_check check;
  check.shape.next_byte = shape;
  start_walk(check.walk, first, key);
  if (!check.take()) return 0;
  if (is_first_key(key)) place_records(first, key, check);
  while (check.take()) {
  }
  if (shape != nullptr) check.shape.finish();
  return check.seen - check.in_place;
}

}  // namespace samtal
