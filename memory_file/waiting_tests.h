// The pending nodes of a placing by keys (record_placement.h) that lie below
// the top of its stack, and the search among them for the first test that
// takes a lookahead.
//
// Every node here has made its sibling test, and perhaps its next test too;
// what is left is tested in the order next, reply, the node nearest the top
// first. Each node keeps the keys its remaining tests expect (open_keys):
// its reply's, and its next's while that test is still to be made. A test
// made expects no_key, which no lookahead equals, so a node's two keys can
// be compared with a lookahead without looking at which tests it has made.
//
// The keys of the nodes nearest the bottom (the first near_keys, the only
// ones whose keys can be finite: pending_stack.h) are kept side by side, so
// that a lookahead is compared with the keys of `window` nodes at once,
// without a branch a node; above them each node's keys are derived from its
// key and the tests it has made.
#ifndef SAMTAL_MEMORY_FILE_WAITING_TESTS_H
#define SAMTAL_MEMORY_FILE_WAITING_TESTS_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory_file/pending_stack.h"
#include "memory_file/record_format.h"
#include "store/node.h"

namespace samtal {

// The key a test already made expects: none that a reader tests, which are
// at least key_step.
inline constexpr double no_key = 0.0;
static_assert(!is_lookahead_key(no_key));

struct alignas(16) open_keys {
  double reply;
  double next;  // no_key once the next test is made
};

// The keys of the tests left to a node of key `key` whose last test made
// is `made_test` (its sibling's or its next's).
inline open_keys keys_left(double key, link_kind made_test) {
  return {reply_key(key), made_test == link_kind::sibling ? next_key(key) : no_key};
}

// Which of the keys of four nodes equal `lookahead`: bit 2i for keys[i].reply,
// bit 2i + 1 for keys[i].next. Keys are compared for exact equality.
inline unsigned equal_keys(const open_keys* keys, double lookahead) {
#if defined(__SSE2__)
  const __m128d wanted = _mm_set1_pd(lookahead);
  unsigned bits = 0;
  for (unsigned i = 0; i < 4; ++i) {
    const __m128d both = _mm_load_pd(&keys[i].reply);  // reply, next
    bits |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpeq_pd(both, wanted))) << (2 * i);
  }
  return bits;
#else
  unsigned bits = 0;
  for (unsigned i = 0; i < 4; ++i) {
    bits |= static_cast<unsigned>(keys[i].reply == lookahead) << (2 * i);
    bits |= static_cast<unsigned>(keys[i].next == lookahead) << (2 * i + 1);
  }
  return bits;
#endif
}

// A node waiting for its tests: what the placing's enter made of it, and
// the last test it made; for a placing whose pending nodes can repeat, also
// how many more equal ones (the same thing made, the same test made, the
// same key) lie under it.
template <bool repeats>
struct waiting_node {
  node_ref made;
  link_kind made_test;
};

template <>
struct waiting_node<true> {
  node_ref made;
  link_kind made_test;
  std::uint16_t more;  // a longer run takes more entries
};

// A test that took a lookahead: the node that made it, and which it was.
struct taken_test {
  bool found;  // false: no test took it
  node_ref made;
  link_kind kind;
};

template <bool repeats>
struct waiting_tests {
  using entry = waiting_node<repeats>;
  using stack_type = pending_stack<entry>;
  static constexpr std::size_t window = 4;  // nodes whose keys are compared at once
  static constexpr std::size_t near = stack_type::near_keys;

  stack_type nodes;
  // The keys left to the nodes at positions below `near`, after `window`
  // nodes' worth of no_key for a search that reaches below the bottom.
  std::unique_ptr<open_keys[]> near_keys_left{new open_keys[window + near]};

  // What a placing keeps in variables of its own.
  struct cursor {
    typename stack_type::cursor stack;
    open_keys* left;  // left[i]: the keys left to the node at position i < near

    bool empty() const { return stack.empty(); }

    // How many more nodes fit among the first `near`, where their keys are
    // kept side by side, with no more memory: pushes that need nothing
    // more, and searches that need only those keys.
    std::size_t room_ready() const {
      const std::size_t most = stack.room < near ? stack.room : near;
      return most > stack.count ? most - stack.count : 0;
    }

    // Puts the node `made` of key `key` on top, once it has made its test
    // `made_test` (sibling or next). Quick: only where room_ready() is not 0.
    template <bool quick = false>
    void push(node_ref made, link_kind made_test, double key) {
      if constexpr (repeats) {
        if (!stack.empty()) {
          entry& top = stack.top();
          if (top.made == made && top.made_test == made_test && top.more != 0xFFFF &&
              std::bit_cast<std::uint64_t>(stack.top_key()) ==
                  std::bit_cast<std::uint64_t>(key)) {
            ++top.more;
            return;
          }
        }
      }
      const std::size_t at = stack.count;
      entry pushed{};
      pushed.made = made;
      pushed.made_test = made_test;
      if (quick) {
        stack.push_near(pushed, key);
      } else {
        stack.push(pushed, key);
      }
      if (quick || at < near) left[at] = keys_left(key, made_test);
    }

    // Finds the first test that takes `lookahead`, from the node nearest
    // the top down, each node's next test before its reply test. The nodes
    // above that node fail all their tests and go, and so does the node
    // itself when its reply test took it, since it has nothing left to
    // test. When no test takes the lookahead, every node goes. Quick: only
    // where room_ready() is not 0.
    template <bool quick = false>
    taken_test take(double lookahead) {
      auto end = static_cast<std::ptrdiff_t>(stack.count);
      while (end > 0) {
        const std::ptrdiff_t first = end - static_cast<std::ptrdiff_t>(window);
        open_keys derived[window];
        const open_keys* keys = left + first;
        if (!quick && static_cast<std::size_t>(end) > near) {
          keys = derive_keys_left(first, derived);
        }
        const unsigned equal = equal_keys(keys, lookahead);
        if (equal != 0) {
          // The highest bit: the node nearest the top, its next test first.
          const auto bit = static_cast<unsigned>(std::bit_width(equal) - 1);
          return take_at<quick>(static_cast<std::size_t>(first) + bit / 2,
                                bit % 2 != 0 ? link_kind::next : link_kind::reply);
        }
        end = first;
      }
      stack.pop_to(0);
      return {false, no_node, link_kind::reply};
    }

   private:
    // The keys left to the `window` nodes from position `first` on; those
    // below the bottom expect nothing.
    const open_keys* derive_keys_left(std::ptrdiff_t first, open_keys* out) const {
      for (std::size_t i = 0; i < window; ++i) {
        const std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(i);
        if (at < 0) {
          out[i] = {no_key, no_key};
        } else if (static_cast<std::size_t>(at) < near) {
          out[i] = left[at];
        } else {
          const auto position = static_cast<std::size_t>(at);
          out[i] = keys_left(stack.key_at(position), stack.entries[position].made_test);
        }
      }
      return out;
    }

    // The node at `at` takes the lookahead with its test `kind`.
    template <bool quick>
    taken_test take_at(std::size_t at, link_kind kind) {
      entry& found = stack.entries[at];
      const node_ref made = found.made;
      if constexpr (repeats) {
        if (found.more != 0) {
          // The top one of a run of equal nodes takes it; the rest stay.
          --found.more;
          stack.pop_to(at + 1);
          if (kind == link_kind::next) push<quick>(made, link_kind::next, stack.key_at(at));
          return {true, made, kind};
        }
      }
      // Its next test is made either way; after its reply test the node
      // has nothing left to test and goes. (No branch on which.)
      found.made_test = link_kind::next;
      if (quick || at < near) left[at].next = no_key;
      stack.pop_to(at + (kind == link_kind::next ? 1 : 0));
      return {true, made, kind};
    }
  };

  // A cursor on no nodes; one cursor at a time.
  cursor start() {
    for (std::size_t i = 0; i < window; ++i) near_keys_left[i] = {no_key, no_key};
    return {nodes.start(), near_keys_left.get() + window};
  }
};

}  // namespace samtal

#endif
