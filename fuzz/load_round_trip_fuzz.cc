// Any bytes as a memory file: loading them never reads or writes out of
// bounds, and whatever memory they load saves, loads and saves again to the
// very same bytes, within the format's limit and beyond it.
//
// The bytes are loaded twice, from memory and from a file descriptor (the
// reader's block reads and its reads of the trailer), and both loads must
// build the same memory. That memory is saved to memory (the first save,
// B1), whose out-of-place count must be the exact one, 0 for a memory no
// deeper than the format's safe depth. B1 is loaded into an empty memory
// (by its trailer exactly when it has one) and saved again, and the second
// save must equal B1.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "memory_file/file_contents.h"
#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_input.h"
#include "memory_file/record_writer.h"
#include "memory_file/trailer_format.h"
#include "store/node.h"
#include "store/node_count.h"

namespace samtal {
namespace {

int bytes_fd = -1;  // a file in memory that holds the input for the fd load

void fail(const char* what) {
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

struct saved {
  std::vector<unsigned char> bytes;
  contents_written written;
};

saved save() {
  record_writer writer;
  saved s;
  s.written = write_contents(writer, memory_root);
  if (!flush_records(writer)) fail("a save to memory failed");
  s.bytes = std::move(writer.bytes);
  const std::uint64_t expected = s.written.out_of_place == 0
                                     ? s.written.records * record_size
                                     : trailer_file_size(s.written.records);
  if (s.bytes.size() != expected) fail("file size");
  return s;
}

void load_through_fd(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(bytes_fd, 0) != 0 ||
      ::pwrite(bytes_fd, data, size, 0) != static_cast<ssize_t>(size) ||
      ::lseek(bytes_fd, 0, SEEK_SET) != 0) {
    fail("cannot fill the input file");
  }
  record_input in = file_input(bytes_fd);
  contents_read read;
  read_contents(in, &memory_root, read);
}

}  // namespace
}  // namespace samtal

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samtal::bytes_fd = ::memfd_create("samtal-fuzz-input", MFD_CLOEXEC);
  if (samtal::bytes_fd < 0) samtal::fail("cannot make the input file");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace samtal;
  reuse_all_nodes();
  record_input from_memory = memory_input(data, size);
  contents_read read;
  read_contents(from_memory, &memory_root, read);
  const saved first = save();

  reuse_all_nodes();
  load_through_fd(data, size);
  if (save().bytes != first.bytes) fail("the fd load differs from the memory load");

  const std::uint64_t moved = count_records_out_of_place(memory_root);
  if (first.written.out_of_place != moved) {
    fail("the save's out-of-place count is not the exact count");
  }
  if (moved != 0 && deepest_link(memory_root) <= deepest_safe_link) {
    fail("a memory within the safe depth has records out of place");
  }

  reuse_all_nodes();
  record_input again = memory_input(first.bytes.data(), first.bytes.size());
  read_contents(again, &memory_root, read);
  // Records alone can end in the magic bytes (a last text of five bytes
  // ending in them), but never in a valid trailer: the end record's place
  // holds a record with a key above 0.0.
  const bool by_trailer = read.trailer.state == trailer_state::valid;
  if (by_trailer != (moved != 0)) fail("the first save's trailer is not read as written");
  const saved second = save();
  if (second.bytes != first.bytes) fail("the second save differs from the first");
  return 0;
}
