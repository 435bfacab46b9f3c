// Reading a large memory file in parts side by side, one a processor, up to
// four, each part on a thread of its own: the same nodes, links and results
// as read_node and read_shaped_nodes give, in less time.
#ifndef SAMTAL_MEMORY_FILE_READING_IN_PARTS_H
#define SAMTAL_MEMORY_FILE_READING_IN_PARTS_H

#include <cstdint>

#include "memory_file/record_reader.h"
#include "store/node.h"

namespace samtal {

// Inputs of this many records or more are read in parts.
inline constexpr std::uint64_t records_worth_splitting = std::uint64_t{1} << 20;

// The number of records from which readings are split, by default:
// records_worth_splitting, unless a test has chosen another (a reading that
// small reads its parts one after the other, on the caller's thread).
std::uint64_t least_records_to_split();
void split_readings_from(std::uint64_t records);

// read_node for a reader that has just read the first key of its input. An
// input of at least `least_to_split` records whose size is known is read in
// parts.
double read_records(record_reader& reader, link* at, double key,
                    std::uint64_t least_to_split = least_records_to_split());

// read_shaped_nodes, in parts where there are at least `least_to_split`
// records and the input is known to hold them.
bool read_shaped_records(record_reader& reader, link* at, double key,
                         const unsigned char* shape, std::uint64_t records,
                         std::uint64_t& failed_record,
                         std::uint64_t least_to_split = least_records_to_split());

}  // namespace samtal

#endif
