// The stack of pending places that the walks over records keep instead of
// deep calls, a few bytes an entry however deep the tree: what the walk
// keeps of a place (a node's reference, a link, a test's progress) and the
// key that goes with it.
//
// Keys take room only near the bottom of the stack. Every key after a first
// one that a reading by keys meets is at least 1e-6, and every key derived
// from such a key is at least twice it, so the key of a node some thousand
// links from the first record has passed the largest double and is
// +infinity; entries higher up a stack are deeper in the tree. Keys are kept
// for the first near_keys entries; above them a key is kept only where it is
// not +infinity (a walk by a shape, whose keys need not be such, or one from
// an unusual first key), so every entry's key comes back exactly.
//
// The entries are a small block from the C library's heap at first; once
// that is outgrown, pages of their own from the system, which grow by moving
// them, not copying, so that a deep stack is never held twice while it
// grows, and pages above the highest entry written take no memory.
#ifndef SAMTAL_MEMORY_FILE_PENDING_STACK_H
#define SAMTAL_MEMORY_FILE_PENDING_STACK_H

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace samtal {

template <class Entry>
struct pending_stack {
  static_assert(std::is_trivially_copyable_v<Entry>);
  static constexpr std::size_t near_keys = 4096;
  static constexpr double infinity = std::numeric_limits<double>::infinity();

  struct far_key {
    std::size_t at;  // the entry's position
    double key;
  };

  Entry* entries = nullptr;
  std::size_t count = 0;  // [0, count) are on the stack
  std::size_t room = 0;
  bool mapped = false;  // `entries` are pages of their own
  std::unique_ptr<double[]> near{new double[near_keys]};
  std::vector<far_key> far;  // the keys above near_keys that are not +infinity, in order

  static constexpr std::size_t first_room = 64;
  static constexpr std::size_t page = 4096;

  pending_stack() {
    entries = static_cast<Entry*>(std::malloc(first_room * sizeof(Entry)));
    if (entries == nullptr) throw std::bad_alloc();
    room = first_room;
  }
  ~pending_stack() {
    if (mapped) {
      ::munmap(entries, room * sizeof(Entry));
    } else {
      std::free(entries);
    }
  }
  pending_stack(const pending_stack&) = delete;
  pending_stack& operator=(const pending_stack&) = delete;

  bool empty() const { return count == 0; }
  std::size_t size() const { return count; }
  Entry& top() const { return entries[count - 1]; }

  void push(const Entry& entry, double key) {
    if (count == room) [[unlikely]] grow();
    entries[count] = entry;
    if (count < near_keys) {
      near[count] = key;
    } else if (key != infinity) [[unlikely]] {
      far.push_back({count, key});
    }
    ++count;
  }

  void pop() { pop_to(count - 1); }

  // Pops the entries from `size` on (`size` at most count).
  void pop_to(std::size_t size) {
    if (count > near_keys) [[unlikely]] {
      while (!far.empty() && far.back().at >= size) far.pop_back();
    }
    count = size;
  }

  // The key of the entry at `at`.
  double key_at(std::size_t at) const {
    if (at < near_keys) return near[at];
    const auto kept = std::lower_bound(
        far.begin(), far.end(), at,
        [](const far_key& k, std::size_t position) { return k.at < position; });
    return kept != far.end() && kept->at == at ? kept->key : infinity;
  }

  double top_key() const { return key_at(count - 1); }

 private:
  [[gnu::cold]] void grow() {
    const std::size_t bytes = (2 * room * sizeof(Entry) + page - 1) / page * page;
    void* grown = mapped ? ::mremap(entries, room * sizeof(Entry), bytes, MREMAP_MAYMOVE)
                         : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    if (!mapped) {
      std::memcpy(grown, entries, room * sizeof(Entry));
      std::free(entries);
      mapped = true;
    }
    entries = static_cast<Entry*>(grown);
    room = bytes / sizeof(Entry);
  }
};

}  // namespace samtal

#endif
