#include "store/node.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace samtal {

link memory_root = no_node;
node* node_arena = nullptr;
node_supply nodes;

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

std::uint64_t arena_nodes = 0;  // node numbers the reserved address space holds
bool arena_refused = false;     // the system would not reserve even the smallest
std::uint64_t generation = 0;
bool shortage_throws = false;

// The node numbers the arena may hold: every number a reference can take,
// or, built for tests that run out of memory (SAMTAL_ALLOCATION_FAULTS),
// SAMTAL_MOST_NODES + 1 (node 0 included) where that is set.
std::uint64_t most_node_numbers() {
#ifdef SAMTAL_ALLOCATION_FAULTS
  if (const char* most = std::getenv("SAMTAL_MOST_NODES")) {
    return std::min<std::uint64_t>(std::strtoull(most, nullptr, 10) + 1, most_nodes + 1);
  }
#endif
  return most_nodes + 1;
}

bool reserve_arena() {
  const std::uint64_t numbers = most_node_numbers();
  std::size_t size = static_cast<std::size_t>(numbers * sizeof(node));
  size = (size + huge_page - 1) & ~(huge_page - 1);
  const std::size_t smallest = std::min(smallest_arena, size);
  for (; size >= smallest; size /= 2) {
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
    arena_nodes = std::min<std::uint64_t>(size / sizeof(node), numbers);
    return true;
  }
  arena_refused = true;
  return false;
}

// Takes the next region of the arena into use; false when there is none, or
// the system gives no memory for it.
bool take_region() {
  if (node_arena == nullptr && (arena_refused || !reserve_arena())) return false;
  const std::uint64_t region_nodes = region_size / sizeof(node);
  const std::uint64_t more = std::min(region_nodes, arena_nodes - nodes.ready);
  if (more == 0) return false;
  // Regions are taken whole in bytes, so each starts where the last ended.
  char* from = reinterpret_cast<char*>(node_arena) + nodes.ready * sizeof(node);
  const std::size_t bytes = static_cast<std::size_t>(more * sizeof(node));
  char* page = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(from) &
                                       ~(std::uintptr_t{4095}));
  const std::size_t span = static_cast<std::size_t>(from + bytes - page);
  if (::mprotect(page, span, PROT_READ | PROT_WRITE) != 0) return false;
  ::madvise(page, span, MADV_HUGEPAGE);  // only a hint
  nodes.ready += more;
  return true;
}

// A node that could not be had: no_node, or std::bad_alloc for a caller that
// asked for it.
node_ref refuse_node() {
  if (shortage_throws) throw std::bad_alloc();
  return no_node;
}

}  // namespace

node_ref new_node_after_region() {
  if (nodes.used >= nodes.ready && !take_region()) return refuse_node();
  return static_cast<node_ref>(nodes.used++);
}

void give_back_nodes(std::uint64_t mark) {
  if (mark >= nodes.used) return;
  std::memset(node_arena + mark, 0, static_cast<std::size_t>(nodes.used - mark) * sizeof(node));
  nodes.used = mark;
}

void throw_when_nodes_run_out() { shortage_throws = true; }

void reuse_all_nodes() {
  memory_root = no_node;
  ++generation;
  give_back_nodes(1);
}

std::uint64_t node_generation() { return generation; }

}  // namespace samtal
