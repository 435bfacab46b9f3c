#include "memory_file/file_contents.h"

#include <new>

#include "memory_file/out_of_place.h"
#include "memory_file/reading_in_parts.h"
#include "memory_file/record_format.h"
#include "memory_file/trailer_format.h"

namespace samtal {

contents_written write_contents(record_writer& writer, node_ref first) {
  contents_written written;
  written.records = write_node(writer, first, first_key);
  // Only a node beyond the safe depth can be out of place, and only such a
  // node has a key this large.
  if (!writer.failed && writer.largest_key >= smallest_key_beyond_safe_depth) {
    std::vector<unsigned char> shape(shape_size(written.records));
    written.out_of_place =
        count_records_out_of_place(first, first_key, shape.data());
    if (written.out_of_place != 0) write_trailer(writer, shape, written.records);
  }
  return written;
}

void read_contents(record_reader& reader, link* at, contents_read& read) {
  read = contents_read();
  const std::uint64_t mark = next_node_number();
  const std::uint64_t refused = nodes_refused();
  const auto give_up = [&] {
    *at = no_node;
    give_back_nodes(mark);
    read.out_of_memory = true;
  };
  try {
    if (read_by_trailer(reader, at, read.trailer)) {
      read.first_key_read = true;
      read.first_key = read.trailer.first_key;
      return;
    }
    if (nodes_refused() != refused) return give_up();
    // The nodes of the records a trailer placed before one whose key failed
    // are handed out again to the reading by keys.
    give_back_nodes(mark);
    read.first_key_read = read_key(reader, read.first_key);
    if (read.first_key_read && is_first_key(read.first_key)) {
      read_records(reader, at, read.first_key);
      if (nodes_refused() != refused) give_up();
    }
  } catch (const std::bad_alloc&) {
    give_up();
  }
}

}  // namespace samtal
