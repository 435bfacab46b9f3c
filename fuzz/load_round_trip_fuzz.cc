// Any bytes as a memory file: loading them never reads or writes out of
// bounds, and a memory that lies within the format's limit saves, loads and
// saves again to the very same bytes.
//
// The bytes are loaded twice, from memory and from a file descriptor (the
// reader's block reads), and both loads must build the same memory. That
// memory is saved to memory (the first save); when count_records_out_of_place
// says every record comes back at its place, the first save is loaded into an
// empty memory and saved again, and the second save must equal the first.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_reader.h"
#include "memory_file/record_writer.h"
#include "store/node.h"

namespace samtal {
namespace {

int bytes_fd = -1;  // a file in memory that holds the input for the fd load
// Kept from input to input, so that its block is not allocated afresh for
// each one.
record_reader fd_reader;

void fail(const char* what) {
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

// Loads a memory file's bytes into the empty store, as load_memory does.
void load(record_reader& reader) {
  double key = 0.0;
  if (read_key(reader, key) && key > 0.0) read_node(reader, &memory_root, key);
}

struct saved {
  std::vector<unsigned char> bytes;
  std::uint64_t records = 0;
  std::uint32_t deepest = 0;
};

saved save() {
  record_writer writer;
  saved s;
  s.records = write_node(writer, memory_root, first_key);
  if (!flush_records(writer)) fail("a save to memory failed");
  s.bytes = std::move(writer.bytes);
  s.deepest = writer.deepest;
  if (s.bytes.size() != s.records * record_size) fail("record count");
  return s;
}

void load_through_fd(const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(bytes_fd, 0) != 0 ||
      ::pwrite(bytes_fd, data, size, 0) != static_cast<ssize_t>(size) ||
      ::lseek(bytes_fd, 0, SEEK_SET) != 0) {
    fail("cannot fill the input file");
  }
  fd_reader.fd = bytes_fd;
  fd_reader.data = nullptr;
  fd_reader.size = 0;
  fd_reader.pos = 0;
  load(fd_reader);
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
  record_reader from_memory = memory_reader(data, size);
  load(from_memory);
  const saved first = save();

  reuse_all_nodes();
  load_through_fd(data, size);
  if (save().bytes != first.bytes) fail("the fd load differs from the memory load");

  const std::uint64_t moved = count_records_out_of_place(memory_root);
  if (first.deepest <= deepest_safe_link && moved != 0) {
    fail("a memory within the safe depth has records out of place");
  }
  if (moved != 0) return 0;

  reuse_all_nodes();
  record_reader again = memory_reader(first.bytes.data(), first.bytes.size());
  load(again);
  const saved second = save();
  if (second.bytes != first.bytes) fail("the second save differs from the first");
  return 0;
}
