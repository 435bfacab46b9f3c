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
// The stack is in two parts: `pending_stack`, which owns the memory, and
// its `cursor`, the top and the raw arrays, which a walk keeps in a
// variable of its own whose address is never taken, so that its fields stay
// in registers while the walk writes nodes and bytes (a store of bytes may
// be to anything, and would make them be loaded again from memory: at 24M
// records, a reading by a shape takes a third longer with the stack's top
// in memory).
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

  // Grows `entries` to hold at least `size` and returns them.
  [[gnu::cold]] Entry* grow(std::size_t size) {
    if (size <= room) return entries;
    const std::size_t bytes =
        (std::max(size, 2 * room) * sizeof(Entry) + page - 1) / page * page;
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
    return entries;
  }

  [[gnu::cold]] void keep_far_key(std::size_t at, double key) { far.push_back({at, key}); }

  // The key of the entry at `at`, anywhere on the stack.
  double key_at(std::size_t at) const {
    if (at < near_keys) return near[at];
    if (far.empty()) return infinity;
    const auto kept = std::lower_bound(
        far.begin(), far.end(), at,
        [](const far_key& k, std::size_t position) { return k.at < position; });
    return kept != far.end() && kept->at == at ? kept->key : infinity;
  }

  void drop_far_keys_from(std::size_t at) {
    while (!far.empty() && far.back().at >= at) far.pop_back();
  }

  struct cursor {
    pending_stack* stack;
    Entry* entries;
    double* near;
    std::size_t room;
    std::size_t count;  // [0, count) are on the stack

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    Entry& top() const { return entries[count - 1]; }

    // Room for `more` entries beyond those on the stack.
    void make_room(std::size_t more) {
      if (count + more > room) [[unlikely]] {
        entries = stack->grow(count + more);
        room = stack->room;
      }
    }

    // Whether `more` entries fit among the first near_keys with no more
    // memory: then the pushes and pops `at_bottom` may be used for them.
    bool room_at_bottom(std::size_t more) const {
      return count + more <= std::min(room, near_keys);
    }

    // Pushes `entry` with `key` when `kept`, once room is made for it;
    // written either way, so that a caller can push without a branch.
    template <bool at_bottom = false>
    void push_if(bool kept, const Entry& entry, double key) {
      entries[count] = entry;
      if (at_bottom || count < near_keys) {
        near[count] = key;
      } else if (kept && key != infinity) [[unlikely]] {
        stack->keep_far_key(count, key);
      }
      count += kept;
    }

    void push(const Entry& entry, double key) {
      make_room(1);
      push_if(true, entry, key);
    }

    template <bool at_bottom = false>
    void pop() {
      if (!at_bottom && count > near_keys) [[unlikely]] stack->drop_far_keys_from(count - 1);
      --count;
    }

    // Pops the entries from `size` on (`size` at most count).
    void pop_to(std::size_t size) {
      if (count > near_keys) [[unlikely]] stack->drop_far_keys_from(size);
      count = size;
    }

    double key_at(std::size_t at) const { return at < near_keys ? near[at] : stack->key_at(at); }

    template <bool at_bottom = false>
    double top_key() const {
      return at_bottom ? near[count - 1] : key_at(count - 1);
    }
  };

  // A cursor on the empty stack; a stack has one cursor at a time.
  cursor start() {
    far.clear();
    return {this, entries, near.get(), room, 0};
  }
};

}  // namespace samtal

#endif
