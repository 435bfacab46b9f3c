#include "memory_file/out_of_place.h"

#include "memory_file/record_placement.h"
#include "memory_file/record_walk.h"
#include "memory_file/shape_placement.h"

namespace samtal {

namespace {

// Reads the records of a walk instead of a file. Each place the reader would
// fill is followed, link by link, in the memory that is being written: the
// node found there is the one saved at that place, and a record is back in
// place when it is that very node.
struct placement_check {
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

  bool enter(const node* saved_here, double& lookahead) {
    if (saved_here == current.n) ++in_place;
    if (!take()) return false;
    lookahead = current.key;
    return is_lookahead_key(lookahead);
  }

  static const node* child(const node* saved_here, link_kind kind) {
    return saved_here == nullptr ? nullptr : node_at(*child_link(*saved_here, kind));
  }
};

}  // namespace

std::uint64_t count_records_out_of_place(node_ref first, double key,
                                         unsigned char* shape) {
  placement_check check;
  check.shape.next_byte = shape;
  start_walk(check.walk, node_at(first), key);
  if (!check.take()) return 0;
  if (is_first_key(key)) place_records(static_cast<const node*>(node_at(first)), key, check);
  while (check.take()) {
  }
  if (shape != nullptr) check.shape.finish();
  return check.seen - check.in_place;
}

}  // namespace samtal
