#include "store/node.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/list_index.h"

namespace samtal {

link memory_root = nullptr;

namespace {

// Nodes are never freed, moved or removed, so they come from large
// zero-filled regions mapped from the system: one mapping per region rather
// than one allocation per node, no allocator header beside each 32-byte node,
// and (where the system offers them) huge pages, so that filling a region
// takes one page fault per 2 MiB instead of one per 4 KiB. A region's pages
// take memory only once a node in them is handed out. Regions stay mapped
// until the process ends.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t region_size = std::size_t{32} << 20;

std::vector<node*> regions;  // in the order they were mapped
std::size_t current = 0;      // the region nodes are handed out from
node* next_free = nullptr;    // in the current region
node* region_end = nullptr;

[[noreturn]] void out_of_memory() {
  // Nothing sensible can go on without memory for the next node.
  std::fputs("\nSlut p\xE5 minne!\n", stderr);
  std::abort();
}

void map_region() {
  // Mapped with room to start the region on a huge-page boundary.
  void* mapped = ::mmap(nullptr, region_size + huge_page,
                        PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
  if (mapped == MAP_FAILED) out_of_memory();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + huge_page - 1) & ~(huge_page - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t tail = start + region_size + huge_page;
  if (tail > aligned + region_size) {
    ::munmap(reinterpret_cast<void*>(aligned + region_size),
             tail - (aligned + region_size));
  }
  auto* region = reinterpret_cast<node*>(aligned);
  ::madvise(region, region_size, MADV_HUGEPAGE);  // only a hint
  regions.push_back(region);
}

void enter_region(std::size_t at) {
  current = at;
  next_free = regions[at];
  region_end = regions[at] + region_size / sizeof(node);
}

}  // namespace

node* new_node() {
  if (next_free == region_end) {
    const std::size_t at = next_free == nullptr ? 0 : current + 1;
    if (at == regions.size()) map_region();
    enter_region(at);
  }
  return next_free++;
}

void reuse_all_nodes() {
  memory_root = nullptr;
  drop_list_indexes();
  if (regions.empty()) return;
  // Every region before the current one was handed out whole.
  for (std::size_t at = 0; at < current; ++at) {
    std::memset(regions[at], 0, region_size);
  }
  std::memset(regions[current], 0,
              static_cast<std::size_t>(next_free - regions[current]) *
                  sizeof(node));
  enter_region(0);
}

}  // namespace samtal
