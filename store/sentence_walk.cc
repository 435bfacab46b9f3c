#include "store/sentence_walk.h"

#include "store/chunk.h"
#include "store/tree_walk.h"
#include "store/sentence.h"

namespace samtal {

void start_sentences(sentence_walk& walk, node_ref first) {
  walk.stack.clear();
  if (first != no_node) walk.stack.push_back({first, 0});
}

bool next_sentence(sentence_walk& walk, sentence_ref& sentence) {
  if (walk.stack.empty()) return false;
  const auto [ref, depth] = walk.stack.back();
  walk.stack.pop_back();
  const node* first = node_at(ref);
  const node* last = node_at(last_chunk(ref));
  sentence = {first, last, depth, ref};
  if (first->sibling != no_node) walk.stack.push_back({first->sibling, depth});
  if (last->reply != no_node) walk.stack.push_back({last->reply, depth + 1});
  return true;
}

void skip_replies(sentence_walk& walk, const sentence_ref& sentence) {
  // The replies are on top only until next_sentence runs again; after that, this would drop
  // another entry.
  if (sentence.last->reply != no_node) walk.stack.pop_back();
}

namespace {

// A node the program follows: as the first chunk of a sentence (from the
// list's head, the sibling link of a first chunk or the reply link of a last
// chunk) or as a later chunk (along a next link). An entry is the node's
// reference times two, plus one for a first chunk.
struct sentence_counting {
  std::uint64_t count = 0;

  static node_ref node_of(std::uint64_t entry) { return static_cast<node_ref>(entry >> 1); }
  static std::uint64_t entry_of(node_ref n, std::uint64_t first) {
    return std::uint64_t{n} << 1 | first;
  }

  void operator()(const node& n, std::uint64_t taken,
                  pending_entries<std::uint64_t>& pending) {
    const std::uint64_t first = taken & 1;
    const std::uint64_t last = n.next == no_node;
    count += first;
    pending.make_room();
    pending.push_if(last & (n.reply != no_node), entry_of(n.reply, 1));
    pending.push_if(n.next != no_node, entry_of(n.next, 0));
    pending.push_if(first & (n.sibling != no_node), entry_of(n.sibling, 1));
  }
};

}  // namespace

// Counts the first chunks of the nodes the program follows, without
// gathering the sentences.
std::uint64_t count_tree_sentences(node_ref first) {
  if (first == no_node) return 0;
  sentence_counting counting;
  walk_in_record_order(sentence_counting::entry_of(first, 1), counting);
  return counting.count;
}

void gather_sentence_text(const node* first, std::string& text) {
  text.clear();
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    text += chunk_text(*c);
  }
}

}  // namespace samtal
