// Building the tree a memory file's records hold, record by record, in one
// pass: placed by their keys (key_placement.h), or by a trailer's shape
// (record_shape.h) with every key checked against the one its place gives
// it. A node is made for each record placed, zero-filled, with the record's
// five text bytes (those of a record cut short that are there, then NULs).
#ifndef SAMTAL_MEMORY_FILE_RECORD_READER_H
#define SAMTAL_MEMORY_FILE_RECORD_READER_H

#include <cstdint>

#include "memory_file/record_input.h"
#include "store/node.h"

namespace samtal {

// How a reading by keys ended.
struct records_read {
  std::uint64_t placed = 0;  // records turned into nodes
  // The first key that no test took (for a well-formed file, the key after
  // the records read), or 0.0 when the input ended, a key below 1e-6 came,
  // or no node could be had.
  double left = 0.0;
  bool out_of_memory = false;  // no node could be had for a record
};

// Builds the node of the record `first`, already taken from the input,
// stores it at the empty link `at`, and goes on with the input's records,
// each placed by its key, until one fits nowhere or the input ends (a tail
// with a whole key is the last record).
records_read read_node(record_input& in, link* at, const record_view& first);

// How a reading by a shape ended.
struct shaped_read {
  bool placed = false;  // every record was there and had its key
  std::uint64_t failed_record = 0;  // otherwise the first that did not (from 0)
  bool out_of_memory = false;       // no node could be had
};

// Builds the tree of `records` records, `first` (already taken from the
// input) and those after it, placed by `shape` (which uses exactly that
// many), at the empty link `at`, provided that each record after the first
// has the key its place gives it, derived from the first record's. Where one
// does not (or the input ends first, or no node can be had), nothing is
// stored at `at`; the nodes made are the caller's to give back.
shaped_read read_shaped_nodes(record_input& in, link* at, const record_view& first,
                              const unsigned char* shape, std::uint64_t records);

}  // namespace samtal

#endif
