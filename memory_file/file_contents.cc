#include "memory_file/file_contents.h"

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"

namespace samtal {

contents_written write_contents(record_writer& writer, const node* first) {
  contents_written written;
  written.records = write_node(writer, first, first_key);
  // Only a node beyond the safe depth can be out of place, and only such a
  // node has a key this large.
  if (!writer.failed && writer.largest_key >= smallest_key_beyond_safe_depth) {
    written.out_of_place = count_records_out_of_place(first);
  }
  if (written.out_of_place != 0) write_trailer(writer, first, written.records);
  return written;
}

void read_contents(record_reader& reader, link* at, contents_read& read) {
  read = contents_read();
  check_trailer(reader, read.found);
  if (read.found.state == trailer_state::valid) {
    read.first_key_read = true;
    read.first_key = read.found.first_key;
    read_shaped_nodes(reader, at, read.found.shape.data(), read.found.records);
    return;
  }
  read.first_key_read = read_key(reader, read.first_key);
  if (read.first_key_read && read.first_key > 0.0) {
    read_node(reader, at, read.first_key);
  }
}

}  // namespace samtal
