#include "store/list_index.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "store/chunk.h"
#include "store/text_hash.h"

namespace samtal {

namespace {

// A slot of a list's hash table: `sentence` is 0 for an empty slot, else
// p + 1 for the sentence at position p, and `hash` holds 32 bits of that
// sentence's hash. A probe compares texts only where the hashes agree, and a
// table that grows is filled again from the slots alone, no text hashed.
// (Positions fit in 32 bits: a list of 2^32 sentences would take more nodes
// than a reference can name.)
struct slot {
  std::uint32_t sentence;
  std::uint32_t hash;
};

// What the store knows of one list: always its first and its last sentence
// as far as it has been followed; for a list that has been indexed, also the
// first chunk of every sentence and the hash table.
struct list_index {
  node_ref head = no_node;  // the list's first sentence when it was first seen
  node_ref last = no_node;  // the last sentence known to be in the list
  std::vector<node_ref> firsts;  // the first chunk of each sentence, in order
  // Open addressing with linear probing from the slot the hash gives; never
  // more than half full; the size is a power of two. For each distinct text
  // it holds the earliest sentence with it.
  std::vector<slot> slots;
  std::size_t distinct = 0;  // occupied slots
};

// Keyed by the address of each list's head link. Valid for one generation
// of the nodes: after every node was forgotten, the same addresses and
// references stand for other lists.
std::unordered_map<link*, list_index> indexes;
std::uint64_t indexes_generation = 0;

std::uint64_t probe_steps = 0;

// The slot a probe for `hash` starts from. A table of more than 2^32 slots
// is probed from its first 2^32 only, which costs longer runs, never a
// wrong answer.
std::size_t first_slot(const list_index& index, std::uint32_t hash) {
  return hash & (index.slots.size() - 1);
}

// 32 bits of the hash of a sentence's text, taken chunk by chunk.
std::uint32_t sentence_hash(node_ref first) {
  text_hasher hasher = start_text_hash();
  for (const node* n = node_at(first); n != nullptr; n = node_at(n->next)) {
    add_to_hash(hasher, chunk_text(*n));
  }
  return static_cast<std::uint32_t>(finish_hash(hasher));
}

link* link_at(list_index& index, link* list, std::size_t position) {
  return position == 0 ? list : &node_at(index.firsts[position - 1])->sibling;
}

// Room in the table for `more` distinct texts beyond those it holds, and in
// `firsts` for `more` sentences.
void make_room(list_index& index, std::size_t more) {
  const std::size_t sentences = index.firsts.size() + more;
  if (sentences > index.firsts.capacity()) {
    index.firsts.reserve(std::max(sentences, 2 * index.firsts.capacity()));
  }
  std::size_t size = index.slots.empty() ? 16 : index.slots.size();
  while (2 * (index.distinct + more) > size) size *= 2;
  if (size == index.slots.size()) return;
  std::vector<slot> old(size, slot{0, 0});
  old.swap(index.slots);
  const std::size_t mask = size - 1;
  for (const slot s : old) {
    if (s.sentence == 0) continue;
    std::size_t i = first_slot(index, s.hash);
    while (index.slots[i].sentence != 0) i = (i + 1) & mask;
    index.slots[i] = s;
  }
}

// Appends the sentence whose first chunk is `first` and whose hash is
// `hash`, which follows the last one indexed, to a list index with room for
// it; the table takes it unless
// an earlier sentence has its text.
void add(list_index& index, node_ref first, std::uint32_t hash) {
  index.firsts.push_back(first);
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = first_slot(index, hash);; i = (i + 1) & mask) {
    ++probe_steps;
    const slot held = index.slots[i];
    if (held.sentence == 0) {
      index.slots[i] = {static_cast<std::uint32_t>(index.firsts.size()), hash};
      ++index.distinct;
      return;
    }
    if (held.hash == hash && same_text(index.firsts[held.sentence - 1], first)) return;
  }
}

// Adds the sentences from `from` to the end of the list, for which the index
// has room. In a long list the slot a sentence goes to is most often not in
// the processor's cache, so each sentence's slot is fetched while the ones
// hashed before it are added.
void add_all(list_index& index, node_ref from) {
  constexpr std::size_t ahead = 32;  // a power of two
  struct hashed {
    node_ref first;
    std::uint32_t hash;
  };
  hashed waiting[ahead];
  std::size_t hashed_count = 0, added_count = 0;
  for (node_ref n = from; n != no_node; n = node_at(n)->sibling) {
    const std::uint32_t hash = sentence_hash(n);
    __builtin_prefetch(&index.slots[first_slot(index, hash)]);
    if (hashed_count - added_count == ahead) {
      const hashed& oldest = waiting[added_count++ % ahead];
      add(index, oldest.first, oldest.hash);
    }
    waiting[hashed_count++ % ahead] = {n, hash};
  }
  while (added_count < hashed_count) {
    const hashed& oldest = waiting[added_count++ % ahead];
    add(index, oldest.first, oldest.hash);
  }
}

// The last chunk's link of the earliest sentence of the indexed list equal
// to `text`, whose hash is `hash`; null when there is none.
link* find(list_index& index, link* list, std::string_view text, std::uint32_t hash) {
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t i = first_slot(index, hash);; i = (i + 1) & mask) {
    ++probe_steps;
    const slot held = index.slots[i];
    if (held.sentence == 0) return nullptr;
    if (held.hash != hash) continue;
    if (link* found = match_sentence(link_at(index, list, held.sentence - 1), text)) {
      return found;
    }
  }
}

// What is known of the non-empty list at `list`: its first and last
// sentence, and its index if it has one.
list_index& tracked_list(link* list) {
  if (indexes_generation != node_generation()) {
    indexes.clear();
    indexes_generation = node_generation();
  }
  list_index& index = indexes[list];
  if (index.head != *list) {
    index = list_index();
    index.head = *list;
    index.last = *list;
  }
  return index;
}

// The index of the non-empty list at `list`, brought up to date: it holds
// every sentence in the list. The sentences not yet indexed are counted
// first, so that the table and `firsts` grow once for all of them.
list_index& complete_index(link* list) {
  list_index& index = tracked_list(list);
  const node_ref from =
      index.firsts.empty() ? *list : node_at(index.firsts.back())->sibling;
  std::size_t more = 0;
  for (node_ref n = from; n != no_node; n = node_at(n)->sibling) ++more;
  if (more != 0) {
    make_room(index, more);
    add_all(index, from);
  }
  index.last = index.firsts.back();
  return index;
}

// Drops what is known of the list at `list`, when memory for it ran out:
// the index is a cache, and the list itself is whole.
void forget_list(link* list) { indexes.erase(list); }

}  // namespace

link* find_or_add_indexed(link* list, std::string_view text) {
  try {
    list_index& index = complete_index(list);
    const auto hash = static_cast<std::uint32_t>(hash_text(text));
    if (link* found = find(index, list, text, hash)) return found;
    make_room(index, 1);
    link* end = &node_at(index.firsts.back())->sibling;
    link* last = add_sentence(end, text);
    if (last == nullptr) return nullptr;
    add(index, *end, hash);
    index.last = *end;
    return last;
  } catch (const std::bad_alloc&) {
    forget_list(list);
    return nullptr;
  }
}

link* find_indexed(link* list, std::string_view text) {
  try {
    return find(complete_index(list), list, text,
                static_cast<std::uint32_t>(hash_text(text)));
  } catch (const std::bad_alloc&) {
    forget_list(list);
    for (link* l = list; *l != no_node; l = &node_at(*l)->sibling) {
      if (link* found = match_sentence(l, text)) return found;
    }
    return nullptr;
  }
}

std::size_t count_sentences(link* list) {
  std::size_t n = 0;
  for (const node* s = node_at(*list); s != nullptr; s = node_at(s->sibling)) {
#ifndef SAMTAL_LINEAR_LOOKUP
    if (n == list_index_threshold) {
      try {
        return complete_index(list).firsts.size();
      } catch (const std::bad_alloc&) {
        forget_list(list);
      }
    }
#endif
    ++n;
  }
  return n;
}

link* sentence_at(link* list, std::size_t position) {
#ifndef SAMTAL_LINEAR_LOOKUP
  if (position >= list_index_threshold) {
    try {
      return link_at(complete_index(list), list, position);
    } catch (const std::bad_alloc&) {
      forget_list(list);
    }
  }
#endif
  for (; position > 0; --position) list = &node_at(*list)->sibling;
  return list;
}

link* list_end(link* list) {
  if (*list == no_node) return list;
  try {
    list_index& index = tracked_list(list);
    while (node_at(index.last)->sibling != no_node) {
      index.last = node_at(index.last)->sibling;
    }
    return &node_at(index.last)->sibling;
  } catch (const std::bad_alloc&) {
    forget_list(list);
    while (*list != no_node) list = &node_at(*list)->sibling;
    return list;
  }
}

std::uint64_t index_probe_steps() { return probe_steps; }

void drop_list_indexes() { indexes.clear(); }

}  // namespace samtal
