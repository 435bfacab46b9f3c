// Where a memory file's keys decide nothing. Beyond the format's limit the
// keys a node derives for its sibling, its next and its reply coincide, and
// the reader, which tests them in that order, takes a record with such a key
// for the first kind it tests. The record may have been written for another
// kind: the file cannot tell.
#ifndef SAMTAL_MEMORY_TOOL_KEY_CERTAINTY_H
#define SAMTAL_MEMORY_TOOL_KEY_CERTAINTY_H

#include <cstdint>

#include "memory_file/loaded_file.h"
#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

// For a tree as a load built it, with `key` the first record's key: the
// records whose key is also the key of another kind of link of the same node
// that holds no record, so that they could have been written for that link.
// Zero for every tree whose nodes lie at most 32 links deep.
std::uint64_t count_uncertain_records(node_ref first,
                                      double key = first_key);

// The uncertain records of a loaded file: none when its trailer placed them.
std::uint64_t uncertain_records(const loaded_file& file);

}  // namespace samtal

#endif
