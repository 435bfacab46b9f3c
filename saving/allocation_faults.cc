/*
 * Routes the global operator new through a counter that runs between begin_save_allocations and
 * end_save_allocations and can make one chosen allocation throw.
 */
#include "saving/allocation_faults.h"

#ifdef SAMTAL_ALLOCATION_FAULTS

#include <cstdlib>
#include <new>

namespace samtal {

namespace {

bool counting = false;
unsigned long counted = 0;
unsigned long failing = 0;  // 0: none fails

void count_allocation() {
  // The count goes up before the comparison: with failing at 3 the third allocation throws, and
  // with 0 none matches.
  if (counting && ++counted == failing) {
    counting = false;  // what the failure itself allocates succeeds
    throw std::bad_alloc();
  }
}

void* allocate(std::size_t size) {
  count_allocation();
  // malloc(0) may return null, which would pass for exhausted memory below.
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    // The handler may have freed memory, so malloc is tried again.
    handler();
  }
}

}  // namespace

void begin_save_allocations() {
  const char* number = std::getenv("SAMTAL_FAIL_SAVE_ALLOCATION");
  // Text that holds no number gives 0 too.
  failing = number == nullptr ? 0 : std::strtoul(number, nullptr, 10);
  counted = 0;
  counting = true;
}

void end_save_allocations() { counting = false; }

}  // namespace samtal

// The program's allocations, counted while a save runs.
void* operator new(std::size_t size) { return samtal::allocate(size); }
void* operator new[](std::size_t size) { return samtal::allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
