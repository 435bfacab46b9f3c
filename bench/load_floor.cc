// samtal-load-floor NAME: the floor of a load, for the load benchmarks to
// stand beside. Reads NAME.bin in blocks of 1 MiB, as the program does, and
// writes one 20-byte node a record, in file order, into an arena of
// zero-filled memory with huge pages, as the program's nodes are; it places
// nothing, so no load of the same file can cost less. Prints the number of
// records.
//
// Where a block lands matters as much as its size. The kernel copies a
// read's bytes out of the file's cached pages with a string move, which on
// the processors these benchmarks have run on is about five times slower
// when its destination lies 1 to 31 bytes past its source, counted within a
// page: a 1 MiB read then takes about 400 us instead of about 80 us. The
// file is read from its start in whole blocks, so every read's source starts
// at a page boundary, and every read goes to a page boundary too. The bytes
// of a record cut by a block's end are kept just before the block, where the
// rest of the record arrives, rather than at the block's start, which would
// move the read 1 to 12 bytes on; and the block is not the start of a
// vector's bytes, which lie 16 bytes into a page, behind the allocator's
// header.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct floor_node {
  char text[5];
  std::uint32_t next, sibling, reply;
};
static_assert(sizeof(floor_node) == 20);

constexpr std::size_t record_size = 13;
constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t page = std::size_t{4} << 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: samtal-load-floor NAME (reads NAME.bin)\n", stderr);
    return 2;
  }
  const std::string path = std::string(argv[1]) + ".bin";
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  const std::size_t records = static_cast<std::size_t>(st.st_size) / record_size;
  const std::size_t arena_size =
      ((records + 1) * sizeof(floor_node) + huge_page - 1) / huge_page * huge_page;
  void* mapped = ::mmap(nullptr, arena_size + huge_page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  auto* arena = reinterpret_cast<floor_node*>(
      (reinterpret_cast<std::uintptr_t>(mapped) + huge_page - 1) & ~(huge_page - 1));
  ::madvise(arena, arena_size, MADV_HUGEPAGE);

  // The block starts at the first page boundary with room for a cut record
  // before it: at most record_size + page - 1 bytes into the buffer.
  std::vector<unsigned char> buffer(record_size + page + block_size);
  unsigned char* const block = reinterpret_cast<unsigned char*>(
      (reinterpret_cast<std::uintptr_t>(buffer.data()) + record_size + page - 1) & ~(page - 1));
  std::size_t held = 0;  // bytes of a record cut by the block's end, kept
                         // just before the block
  std::uint32_t made = 0;
  for (;;) {
    const ssize_t n = ::read(fd, block, block_size);
    if (n <= 0) break;
    const unsigned char* const records = block - held;
    const std::size_t size = held + static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (; at + record_size <= size; at += record_size) {
      floor_node& node = arena[++made];
      std::memcpy(node.text, records + at + 8, sizeof node.text);
      node.next = made + 1;
    }
    held = size - at;
    std::memmove(block - held, records + at, held);
  }
  std::printf("%u\n", made);
  return 0;
}
