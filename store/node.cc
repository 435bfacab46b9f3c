#include "store/node.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace samtal {

link memory_root = no_node;
node* node_arena = nullptr;

namespace {

// Nodes are never freed, moved or removed, so they live in one arena of
// address space reserved when the first node is made, large enough for every
// number a reference can take, and taken into use a region at a time: no
// allocator header beside each 20-byte node, and (where the system offers
// them) huge pages, so that filling a region takes one page fault per 2 MiB
// instead of one per 4 KiB. Reserving costs no memory; a region's pages take
// memory only once a node in them is handed out. Where the system will not
// reserve that much address space, the arena is as large as it will.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t region_size = std::size_t{32} << 20;
constexpr std::size_t smallest_arena = std::size_t{64} << 20;

std::uint64_t arena_nodes = 0;  // nodes the reserved address space holds
std::uint64_t usable_nodes = 0;  // of them, in regions taken into use
std::uint64_t used_nodes = 1;    // node 0 stands for no_node
std::uint64_t generation = 0;

[[noreturn]] void out_of_memory() {
  // Nothing sensible can go on without memory for the next node.
  std::fputs("\nSlut p\xE5 minne!\n", stderr);
  std::abort();
}

void reserve_arena() {
  std::size_t size = static_cast<std::size_t>(most_nodes * sizeof(node));
  size = (size + huge_page - 1) & ~(huge_page - 1);
  for (; size >= smallest_arena; size /= 2) {
    // Room to start the arena on a huge-page boundary.
    void* mapped = ::mmap(nullptr, size + huge_page, PROT_NONE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) continue;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + size + huge_page;
    if (tail > aligned + size) {
      ::munmap(reinterpret_cast<void*>(aligned + size), tail - (aligned + size));
    }
    node_arena = reinterpret_cast<node*>(aligned);
    arena_nodes = std::min<std::uint64_t>(size / sizeof(node), most_nodes);
    return;
  }
  out_of_memory();
}

// Takes the next region of the arena into use.
void take_region() {
  if (node_arena == nullptr) reserve_arena();
  const std::uint64_t region_nodes = region_size / sizeof(node);
  const std::uint64_t more = std::min(region_nodes, arena_nodes - usable_nodes);
  if (more == 0) out_of_memory();
  // Regions are taken whole in bytes, so each starts where the last ended.
  char* from = reinterpret_cast<char*>(node_arena) + usable_nodes * sizeof(node);
  const std::size_t bytes = static_cast<std::size_t>(more * sizeof(node));
  char* page = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(from) &
                                       ~(std::uintptr_t{4095}));
  const std::size_t span = static_cast<std::size_t>(from + bytes - page);
  if (::mprotect(page, span, PROT_READ | PROT_WRITE) != 0) out_of_memory();
  ::madvise(page, span, MADV_HUGEPAGE);  // only a hint
  usable_nodes += more;
}

}  // namespace

node_ref new_node() {
  if (used_nodes == usable_nodes || node_arena == nullptr) {
    if (used_nodes == most_nodes) out_of_memory();
    take_region();
  }
  return static_cast<node_ref>(used_nodes++);
}

void reuse_all_nodes() {
  memory_root = no_node;
  ++generation;
  if (node_arena == nullptr) return;
  std::memset(node_arena + 1, 0, static_cast<std::size_t>(used_nodes - 1) * sizeof(node));
  used_nodes = 1;
}

std::uint64_t node_generation() { return generation; }

}  // namespace samtal
