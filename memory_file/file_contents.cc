#include "memory_file/file_contents.h"

#include <new>
#include <vector>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "memory_file/trailer_format.h"

namespace samtal {

namespace {

// Reads the records by their keys, from the first.
void read_by_keys(record_input& in, link* at, contents_read& read) {
  record_view first;
  read.first_key_read = take_record(in, first);
  if (!read.first_key_read) return;
  read.first_key = first.key;
  if (!is_first_key(first.key)) return;
  const records_read records = read_node(in, at, first);
  read.placed = records.placed;
  read.left = records.left;
  read.out_of_memory = records.out_of_memory;
}

// Reads the records by the trailer's shape, checking their keys; false,
// with the trailer's verdict faulty, when a key fails (or the first key is
// not greater than 0.0).
bool read_by_shape(record_input& in, link* at, contents_read& read) {
  file_trailer& trailer = read.trailer;
  record_view first;
  if (!take_record(in, first)) {
    trailer.fault = trailer_fault::size;  // the file has shrunk
  } else if (!is_first_key(first.key)) {
    // Read by its keys, such a file loads nothing either.
    trailer.fault = trailer_fault::first_key;
    read.first_key_read = true;
    read.first_key = first.key;
  } else {
    const shaped_read shaped = read_shaped_nodes(in, at, first, trailer.shape.data(), trailer.records);
    if (shaped.placed) {
      trailer.state = trailer_state::valid;
      read.first_key_read = true;
      read.first_key = first.key;
      read.placed = trailer.records;
      return true;
    }
    read.out_of_memory = shaped.out_of_memory;
    trailer.fault = trailer_fault::key;
    trailer.faulty_record = shaped.failed_record;
  }
  trailer.state = trailer_state::faulty;
  trailer.shape.clear();
  return false;
}

}  // namespace

contents_written write_contents(record_writer& writer, node_ref first) {
  contents_written written;
  written.records = write_node(writer, first, first_key);
  // Only a node beyond the safe depth can be out of place, and only such a
  // node has a key this large.
  if (!writer.failed && writer.largest_key >= smallest_key_beyond_safe_depth) {
    std::vector<unsigned char> shape(shape_size(written.records));
    written.out_of_place = count_records_out_of_place(first, first_key, shape.data());
    if (written.out_of_place != 0) write_trailer(writer, shape, written.records);
  }
  return written;
}

void read_contents(record_input& in, link* at, contents_read& read) {
  read = contents_read();
  const std::uint64_t mark = next_node_number();
  const auto give_up = [&] {
    *at = no_node;
    give_back_nodes(mark);
    read.placed = 0;
    read.out_of_memory = true;
  };
  try {
    check_trailer(in, read.trailer);
    const bool by_shape = read.trailer.state == trailer_state::unread;
    if (!start_records(in, by_shape ? record_size * read.trailer.records : UINT64_MAX)) return;
    if (by_shape) {
      if (read_by_shape(in, at, read)) return;
      // The nodes of the records placed before the one whose key failed are
      // handed out again, and the records read again by their keys.
      give_back_nodes(mark);
      if (read.out_of_memory) return give_up();
      if (read.trailer.fault == trailer_fault::first_key || !start_records(in)) return;
    }
    read_by_keys(in, at, read);
    if (read.out_of_memory) return give_up();
    read.read_failed = in.read_failed;
    read.read_error = in.read_error;
  } catch (const std::bad_alloc&) {
    give_up();
  }
}

}  // namespace samtal
