#include "store/chunk.h"

#include <algorithm>
#include <cstring>

namespace samtal {

std::string_view chunk_text(const node& n) {
  std::size_t size = 0;
  while (size < node_text_size && n.text[size] != '\0') ++size;
  return {n.text, size};
}

// The chain is made apart and stored at `at` once it is whole, so that a
// sentence is either stored whole or not at all.
link* add_sentence(link* at, std::string_view text) {
  const std::uint64_t mark = next_node_number();
  node_ref first = no_node;
  node_ref last_chunk = no_node;
  link* last = at;
  for (std::size_t p = 0; p < text.size(); p += chunk_size) {
    const node_ref made = new_node();
    if (made == no_node) {
      give_back_nodes(mark);
      return nullptr;
    }
    const std::string_view piece = text.substr(p, chunk_size);
    std::memcpy(node_at(made)->text, piece.data(), piece.size());
    if (last_chunk == no_node) {
      first = made;
    } else {
      last = &node_at(last_chunk)->next;
      *last = made;
    }
    last_chunk = made;
  }
  *at = first;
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

// Both chains are read side by side, each from the part of its chunk not yet
// compared, so chunks of different lengths line up byte for byte.
bool same_text(node_ref a, node_ref b) {
  std::string_view left, right;
  for (;;) {
    while (left.empty() && a != no_node) {
      left = chunk_text(*node_at(a));
      a = node_at(a)->next;
    }
    while (right.empty() && b != no_node) {
      right = chunk_text(*node_at(b));
      b = node_at(b)->next;
    }
    if (left.empty() || right.empty()) return left.empty() && right.empty();
    const std::size_t n = std::min(left.size(), right.size());
    if (left.substr(0, n) != right.substr(0, n)) return false;
    left.remove_prefix(n);
    right.remove_prefix(n);
  }
}

}  // namespace samtal
