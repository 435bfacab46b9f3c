#include "store/list_index.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/sentence.h"
#include "store/text_hash.h"

namespace samtal {

namespace {

// What the store knows of one list: always its first and its last sentence
// as far as it has been followed; for a list that has been indexed, also the
// first chunk of every sentence and the hash table.
struct list_index {
  node_ref head = no_node;  // the list's first sentence when it was first seen
  node_ref last = no_node;  // the last sentence known to be in the list
  std::vector<node_ref> firsts;  // the first chunk of each sentence, in order
  // Open addressing with linear probing: 0 is an empty slot, p + 1 the
  // sentence at position p. Never more than half full; the size is a power
  // of two. (Positions fit in 32 bits: a list of 2^32 sentences would take
  // more than 128 GiB of nodes.)
  std::vector<std::uint32_t> slots;
  std::size_t distinct = 0;  // occupied slots
};

// Keyed by the address of each list's head link.
std::unordered_map<link*, list_index> indexes;

std::uint64_t probe_steps = 0;

// The whole text of the sentence whose first chunk is `first`.
const std::string& sentence_text(node_ref first) {
  static std::string text;
  text.clear();
  for (const node* n = node_at(first); n != nullptr; n = node_at(n->next)) {
    text += chunk_text(*n);
  }
  return text;
}

link* link_at(list_index& index, link* list, std::size_t position) {
  return position == 0 ? list : &node_at(index.firsts[position - 1])->sibling;
}

// The slot that holds the earliest sentence equal to `text`, or the empty
// slot where it would go.
std::size_t probe(list_index& index, link* list, std::string_view text,
                  std::uint64_t hash, link*& found) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ++probe_steps;
    const std::uint32_t held = index.slots[i];
    found = nullptr;
    if (held == 0) return i;
    found = match_sentence(link_at(index, list, held - 1), text);
    if (found != nullptr) return i;
  }
}

void grow(list_index& index) {
  std::vector<std::uint32_t> old;
  old.swap(index.slots);
  index.slots.assign(old.empty() ? 16 : 2 * old.size(), 0);
  const std::size_t mask = index.slots.size() - 1;
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    std::size_t i = hash_text(sentence_text(index.firsts[held - 1])) & mask;
    while (index.slots[i] != 0) i = (i + 1) & mask;
    index.slots[i] = held;
  }
}

// Adds the sentence whose first chunk is `first`, which follows the last one
// indexed, unless an earlier sentence has its text.
void add(list_index& index, link* list, node_ref first) {
  index.firsts.push_back(first);
  if (2 * (index.distinct + 1) > index.slots.size()) grow(index);
  const std::string& text = sentence_text(first);
  link* found = nullptr;
  const std::size_t slot = probe(index, list, text, hash_text(text), found);
  if (found != nullptr) return;
  index.slots[slot] = static_cast<std::uint32_t>(index.firsts.size());
  ++index.distinct;
}

// What is known of the non-empty list at `list`.
list_index& known(link* list) {
  list_index& index = indexes[list];
  if (index.head != *list) {
    index = list_index();
    index.head = *list;
    index.last = *list;
  }
  return index;
}

// The index of the non-empty list at `list`, holding every sentence in it.
list_index& caught_up(link* list) {
  list_index& index = known(list);
  node_ref n = index.firsts.empty() ? *list : node_at(index.firsts.back())->sibling;
  for (; n != no_node; n = node_at(n)->sibling) add(index, list, n);
  index.last = index.firsts.back();
  return index;
}

}  // namespace

link* find_or_add_indexed(link* list, std::string_view text) {
  list_index& index = caught_up(list);
  link* found = nullptr;
  probe(index, list, text, hash_text(text), found);
  if (found != nullptr) return found;
  link* end = &node_at(index.firsts.back())->sibling;
  link* last = add_sentence(end, text);
  add(index, list, *end);
  index.last = *end;
  return last;
}

link* find_indexed(link* list, std::string_view text) {
  list_index& index = caught_up(list);
  link* found = nullptr;
  probe(index, list, text, hash_text(text), found);
  return found;
}

std::size_t count_sentences(link* list) {
  std::size_t n = 0;
  for (const node* s = node_at(*list); s != nullptr; s = node_at(s->sibling)) {
#ifndef SAMTAL_LINEAR_LOOKUP
    if (n == list_index_threshold) return caught_up(list).firsts.size();
#endif
    ++n;
  }
  return n;
}

link* sentence_at(link* list, std::size_t position) {
#ifndef SAMTAL_LINEAR_LOOKUP
  if (position >= list_index_threshold) {
    return link_at(caught_up(list), list, position);
  }
#endif
  for (; position > 0; --position) list = &node_at(*list)->sibling;
  return list;
}

link* list_end(link* list) {
  if (*list == no_node) return list;
  list_index& index = known(list);
  while (node_at(index.last)->sibling != no_node) {
    index.last = node_at(index.last)->sibling;
  }
  return &node_at(index.last)->sibling;
}

std::uint64_t index_probe_steps() { return probe_steps; }

void drop_list_indexes() { indexes.clear(); }

}  // namespace samtal
