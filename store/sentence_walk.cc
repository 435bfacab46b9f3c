/*
 * Turns a tree into a sequence of sentences: start_sentences puts the first on the stack, and each
 * next_sentence pops one and pushes what follows it, until none is left.
 */
#include "store/sentence_walk.h"

#include "store/sentence.h"

namespace samtal {

void start_sentences(sentence_walk& walk, node_ref first) {
  walk.stack.clear();
  if (first != no_node) walk.stack.push_back({node_at(first), 0});
}

bool next_sentence(sentence_walk& walk, sentence_ref& sentence) {
  if (walk.stack.empty()) return false;
  const auto [first, depth] = walk.stack.back();
  walk.stack.pop_back();
  const node* last = first;
  while (last->next != no_node) last = node_at(last->next);
  sentence = {first, last, depth};
  // The sibling goes below the replies, so the whole reply list is walked before it.
  if (first->sibling != no_node) walk.stack.push_back({node_at(first->sibling), depth});
  if (last->reply != no_node) walk.stack.push_back({node_at(last->reply), depth + 1});
  return true;
}

void skip_replies(sentence_walk& walk, const sentence_ref& sentence) {
  // The replies are on top only until next_sentence runs again; after that, this would drop
  // another entry.
  if (sentence.last->reply != no_node) walk.stack.pop_back();
}

std::uint64_t count_tree_sentences(node_ref first) {
  std::uint64_t count = 0;
  sentence_walk walk;
  start_sentences(walk, first);
  for (sentence_ref s; next_sentence(walk, s);) ++count;
  return count;
}

void gather_sentence_text(const node* first, std::string& text) {
  text.clear();
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    text += chunk_text(*c);
  }
}

}  // namespace samtal
