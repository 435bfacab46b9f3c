// Which records of a memory would not come back where they were saved.
#ifndef SAMTAL_MEMORY_FILE_OUT_OF_PLACE_H
#define SAMTAL_MEMORY_FILE_OUT_OF_PLACE_H

#include <cstdint>

#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

// The number of records of the subtree at `first`, written from key `key`,
// that reading them back would not put at the place (the path of sibling,
// next and reply links from the first record) they were written from; the
// records the reading would ignore are counted too. It reads the keys the
// writer gives with the reader's own tests, so it is exact at any depth.
//
// The walk visits every record in order, so it also sets the bits of the
// records' shape (record_shape.h) when `shape` is not null; it must then
// hold shape_size of the subtree's node count in zero bytes.
std::uint64_t count_records_out_of_place(node_ref first,
                                         double key = first_key,
                                         unsigned char* shape = nullptr);

}  // namespace samtal

#endif
