#include "store/sentence.h"

#include <cstring>

#include "store/list_index.h"

namespace samtal {

int compare_strings(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a == '\0') return *b == '\0' ? 2 : 1;
    if (*b == '\0') return -1;
    if (*a != *b) return 0;
  }
}

std::string_view chunk_text(const node& n) {
  std::size_t size = 0;
  while (size < node_text_size && n.text[size] != '\0') ++size;
  return {n.text, size};
}

link* add_sentence(link* at, std::string_view text) {
  link* last = at;
  for (std::size_t p = 0; p < text.size(); p += chunk_size) {
    const node_ref made = new_node();
    node* chunk = node_at(made);
    const std::string_view piece = text.substr(p, chunk_size);
    std::memcpy(chunk->text, piece.data(), piece.size());
    *at = made;
    last = at;
    at = &chunk->next;
  }
  return last;
}

// Walks the sentence chunk by chunk and compares each chunk with the part of
// `text` it must equal, so no gathering buffer bounds the length. Most
// sentences differ from `text` in their first bytes, so the bytes are
// compared as they are read.
link* match_sentence(link* at, std::string_view text) {
  link* last = at;
  const char* rest = text.data();
  std::size_t left = text.size();
  for (link* l = at; *l != no_node; l = &node_at(*l)->next) {
    const char* chunk = node_at(*l)->text;
    std::size_t i = 0;
    for (; i < node_text_size && chunk[i] != '\0'; ++i) {
      if (i == left || chunk[i] != rest[i]) return nullptr;
    }
    rest += i;
    left -= i;
    last = l;
  }
  return left == 0 ? last : nullptr;
}

namespace {

// The first sentences of a list are compared one by one: the last chunk's
// link of the earliest equal to `text`, or null, with `end` the empty link
// at the end of the list when it holds no more, or null when it is longer
// and its index is to search the rest (which finds the earliest match
// there). Built with SAMTAL_LINEAR_LOOKUP, every list is scanned whole (for
// measuring the index against the scan).
link* find_among_first(link* list, std::string_view text, link*& end) {
  end = nullptr;
  link* l = list;
  for (std::size_t walked = 0; *l != no_node; l = &node_at(*l)->sibling, ++walked) {
#ifndef SAMTAL_LINEAR_LOOKUP
    if (walked == list_index_threshold) return nullptr;
#endif
    if (link* found = match_sentence(l, text)) return found;
  }
  end = l;
  return nullptr;
}

}  // namespace

link* find_or_add_sentence(link* list, std::string_view text) {
  link* end = nullptr;
  if (link* found = find_among_first(list, text, end)) return found;
  return end != nullptr ? add_sentence(end, text) : find_or_add_indexed(list, text);
}

link* find_sentence(link* list, std::string_view text) {
  link* end = nullptr;
  if (link* found = find_among_first(list, text, end)) return found;
  return end != nullptr ? nullptr : find_indexed(list, text);
}

link* find_or_add_reply(link* sentence, std::string_view text) {
  return find_or_add_sentence(&node_at(*sentence)->reply, text);
}

link* print_sentence(link* at, std::string& out) {
  out += '>';
  link* last = at;
  for (link* l = at; *l != no_node; l = &node_at(*l)->next) {
    out += chunk_text(*node_at(*l));
    last = l;
  }
  return last;
}

}  // namespace samtal
