// The stack of pending places that the walks over records keep instead of
// deep calls, a few bytes an entry however deep the tree: what the walk
// keeps of a place (a node's reference, a link, a test's progress) and the
// key that goes with it.
//
// Keys take room only near the bottom of the stack. Every derived key is at
// least twice the key it comes from (for keys of at least 1e-6, as every
// key after a first one is), so the key of a node some thousand links from
// the first record has passed the largest double and is +infinity, which
// needs no room; a stack entry stands for a node at most three entries
// below it. Keys are kept for the first near_keys entries; above them a key
// is kept only where it is not +infinity, which a tree walked from a first
// key above 0 never needs. A stack for a walk that needs no keys keeps none
// (`keyed` false).
//
// The stack is in two parts: `pending_stack`, which owns the memory, and
// its `cursor`, the top and the raw arrays, which a walk keeps in a local
// variable of its own so that its fields can stay in registers while the
// walk writes nodes and bytes.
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

template <class Entry, bool keyed = true>
struct pending_stack {
  static_assert(std::is_trivially_copyable_v<Entry>);
  static constexpr std::size_t near_keys = 4096;
  static constexpr double infinity = std::numeric_limits<double>::infinity();

  struct far_key {
    std::size_t at;  // the entry's position
    double key;
  };

  // The entries: a small block from the C library's heap at first; once
  // that is outgrown, pages of their own from the system, which grow by
  // moving them, not copying, so that a deep stack is never held twice while
  // it grows, and pages above the highest entry written take no memory.
  Entry* entries = nullptr;
  std::size_t room = 0;
  bool mapped = false;  // `entries` are pages of their own
  std::unique_ptr<double[]> near{keyed ? new double[near_keys] : nullptr};
  std::vector<far_key> far;  // the keys above near_keys that are not +infinity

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

  double far_key_at(std::size_t at) const {
    return !far.empty() && far.back().at == at ? far.back().key : infinity;
  }

  void drop_far_key(std::size_t at) {
    if (!far.empty() && far.back().at == at) far.pop_back();
  }

  // The key of the entry at `at`, anywhere on the stack.
  double key_at(std::size_t at) const {
    if (at < near_keys) return near[at];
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

    // Room for `more` entries beyond those on the stack.
    void make_room(std::size_t more) {
      if (count + more > room) [[unlikely]] {
        entries = stack->grow(count + more);
        room = stack->room;
      }
    }

    // Pushes `entry` with `key` when `kept`, after make_room for it; written
    // either way, so that a caller can push without a branch.
    void push_if(bool kept, const Entry& entry, double key) {
      entries[count] = entry;
      if constexpr (keyed) {
        if (count < near_keys) {
          near[count] = key;
        } else if (kept && key != infinity) [[unlikely]] {
          stack->keep_far_key(count, key);
        }
      }
      count += kept;
    }

    void push(const Entry& entry, double key) {
      make_room(1);
      push_if(true, entry, key);
    }

    // How many more entries fit among the first near_keys with no more
    // memory.
    std::size_t room_near() const {
      const std::size_t most = room < near_keys ? room : near_keys;
      return most > count ? most - count : 0;
    }

    // push_if where room is made and the entry is among the first
    // near_keys.
    void push_near_if(bool kept, const Entry& entry, double key) {
      entries[count] = entry;
      if constexpr (keyed) near[count] = key;
      count += kept;
    }

    void push_near(const Entry& entry, double key) { push_near_if(true, entry, key); }

    Entry& top() const { return entries[count - 1]; }

    double top_key() const {
      if constexpr (!keyed) return infinity;
      const std::size_t at = count - 1;
      return at < near_keys ? near[at] : stack->far_key_at(at);
    }

    void pop() {
      --count;
      if (keyed && count >= near_keys) stack->drop_far_key(count);
    }

    // Pops the entries from `size` on (`size` at most count).
    void pop_to(std::size_t size) {
      if (keyed && count > near_keys) [[unlikely]] stack->drop_far_keys_from(size);
      count = size;
    }

    double key_at(std::size_t at) const {
      if constexpr (!keyed) return infinity;
      return stack->key_at(at);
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
