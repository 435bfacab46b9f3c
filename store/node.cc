#include "store/node.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace samtal {

link memory_root = no_node;
node* node_regions[region_count];
node_supply nodes;

namespace {

// Nodes are never freed, moved or removed, so they live in regions of their
// own, each mapped from the system when the nodes before it are all handed
// out and never given back: no allocator header beside each 20-byte node,
// and (where the system offers them) huge pages, so that filling a region
// takes one page fault per 2 MiB instead of one per 4 KiB. A region's pages
// take memory only once a node in them is handed out. The regions hold the
// address space they need and no more, whatever the system allows: under a
// limit of address space (ulimit -v), the nodes fit wherever they and what
// else the program holds fit, and a larger limit never holds fewer.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t region_bytes = region_nodes * sizeof(node);
static_assert(region_bytes % huge_page == 0);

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

// A region on a huge-page boundary; null when the system gives none.
node* map_region() {
  void* mapped = ::mmap(nullptr, region_bytes + huge_page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t tail = start + region_bytes + huge_page;
  if (tail > aligned + region_bytes) {
    ::munmap(reinterpret_cast<void*>(aligned + region_bytes), tail - (aligned + region_bytes));
  }
  ::madvise(reinterpret_cast<void*>(aligned), region_bytes, MADV_HUGEPAGE);  // only a hint
  return reinterpret_cast<node*>(aligned);
}

// Takes the next region into use; false when the run holds all the nodes it
// may, or the system gives no memory for it.
bool take_region() {
  const std::uint64_t most = most_node_numbers();
  if (nodes.ready >= most) return false;
  node* region = map_region();
  if (region == nullptr) return false;
  node_regions[nodes.ready >> region_shift] = region;
  nodes.ready = std::min(nodes.ready + region_nodes, most);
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
  mark = std::max<std::uint64_t>(mark, 1);  // node 0 is never handed out
  if (mark >= nodes.used) return;
  // Region by region, from `mark` to the last node handed out.
  for (std::uint64_t from = mark; from < nodes.used;) {
    const std::uint64_t to = std::min(nodes.used, (from | (region_nodes - 1)) + 1);
    std::memset(node_at(static_cast<node_ref>(from)), 0,
                static_cast<std::size_t>(to - from) * sizeof(node));
    from = to;
  }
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
