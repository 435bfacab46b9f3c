#include "memory_file/out_of_place.h"

#include "memory_file/record_placement.h"
#include "memory_file/record_walk.h"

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

  bool enter(const node* saved_here, double& lookahead) {
    if (saved_here == current.n) ++in_place;
    if (!next_record(walk, current)) return false;
    ++seen;
    lookahead = current.key;
    return is_lookahead_key(lookahead);
  }

  static const node* child(const node* saved_here, link_kind kind) {
    return saved_here == nullptr ? nullptr : *child_link(*saved_here, kind);
  }
};

}  // namespace

std::uint64_t count_records_out_of_place(const node* first, double key) {
  placement_check check;
  start_walk(check.walk, first, key);
  if (!next_record(check.walk, check.current)) return 0;
  check.seen = 1;
  if (key > 0.0) place_records(first, key, check);
  walk_step rest;
  while (next_record(check.walk, rest)) ++check.seen;
  return check.seen - check.in_place;
}

}  // namespace samtal
