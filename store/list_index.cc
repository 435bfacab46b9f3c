#include "store/list_index.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/sentence.h"

namespace samtal {

namespace {

struct list_index {
  std::vector<node*> firsts;  // the first chunk of each sentence, in order
  // Open addressing with linear probing: 0 is an empty slot, p + 1 the
  // sentence at position p. Never more than half full; the size is a power
  // of two. (Positions fit in 32 bits: a list of 2^32 sentences would take
  // more than 128 GiB of nodes.)
  std::vector<std::uint32_t> slots;
  std::size_t distinct = 0;  // occupied slots
};

// Keyed by the address of each indexed list's head link.
std::unordered_map<link*, list_index> indexes;

std::uint64_t hash_text(std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a, then a final mix
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// The whole text of the sentence whose first chunk is `first`.
const std::string& sentence_text(const node* first) {
  static std::string text;
  text.clear();
  for (const node* n = first; n != nullptr; n = n->next) text += chunk_text(*n);
  return text;
}

link* link_at(list_index& index, link* list, std::size_t position) {
  return position == 0 ? list : &index.firsts[position - 1]->sibling;
}

// The slot that holds the earliest sentence equal to `text`, or the empty
// slot where it would go.
std::size_t probe(list_index& index, link* list, std::string_view text,
                  std::uint64_t hash, link*& found) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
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
void add(list_index& index, link* list, node* first) {
  index.firsts.push_back(first);
  if (2 * (index.distinct + 1) > index.slots.size()) grow(index);
  const std::string& text = sentence_text(first);
  link* found = nullptr;
  const std::size_t slot = probe(index, list, text, hash_text(text), found);
  if (found != nullptr) return;
  index.slots[slot] = static_cast<std::uint32_t>(index.firsts.size());
  ++index.distinct;
}

// The index of the non-empty list at `list`, holding every sentence in it.
list_index& caught_up(link* list) {
  list_index& index = indexes[list];
  if (!index.firsts.empty() && index.firsts.front() != *list) {
    index = list_index();
  }
  node* n = index.firsts.empty() ? *list : index.firsts.back()->sibling;
  for (; n != nullptr; n = n->sibling) add(index, list, n);
  return index;
}

}  // namespace

link* find_or_add_indexed(link* list, std::string_view text) {
  list_index& index = caught_up(list);
  link* found = nullptr;
  probe(index, list, text, hash_text(text), found);
  if (found != nullptr) return found;
  link* end = &index.firsts.back()->sibling;
  link* last = add_sentence(end, text);
  add(index, list, *end);
  return last;
}

std::size_t count_sentences(link* list) {
  std::size_t n = 0;
  for (const node* s = *list; s != nullptr; s = s->sibling) {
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
  for (; position > 0; --position) list = &(*list)->sibling;
  return list;
}

void drop_list_indexes() { indexes.clear(); }

}  // namespace samtal
