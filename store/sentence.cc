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
  const void* nul = std::memchr(n.text, '\0', node_text_size);
  const std::size_t size =
      nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - n.text)
          : node_text_size;
  return {n.text, size};
}

link* add_sentence(link* at, std::string_view text) {
  link* last = at;
  for (std::size_t p = 0; p < text.size(); p += chunk_size) {
    node* chunk = new_node();
    const std::string_view piece = text.substr(p, chunk_size);
    std::memcpy(chunk->text, piece.data(), piece.size());
    *at = chunk;
    last = at;
    at = &chunk->next;
  }
  return last;
}

// Walks the sentence chunk by chunk and compares each chunk with the part of
// `text` it must equal, so no gathering buffer bounds the length.
link* match_sentence(link* at, std::string_view text) {
  link* last = at;
  for (link* l = at; *l != nullptr; l = &(*l)->next) {
    const std::string_view piece = chunk_text(**l);
    if (text.substr(0, piece.size()) != piece) return nullptr;
    text.remove_prefix(piece.size());
    last = l;
  }
  return text.empty() ? last : nullptr;
}

// The first sentences are compared one by one; a list longer than that is
// searched through its index, which finds the earliest match among the rest.
// Built with SAMTAL_LINEAR_LOOKUP, every list is scanned whole (for measuring
// the index against the scan).
link* find_or_add_sentence(link* list, std::string_view text) {
  link* l = list;
  for (std::size_t walked = 0; *l != nullptr; l = &(*l)->sibling, ++walked) {
#ifndef SAMTAL_LINEAR_LOOKUP
    if (walked == list_index_threshold) return find_or_add_indexed(list, text);
#endif
    if (link* found = match_sentence(l, text)) return found;
  }
  return add_sentence(l, text);
}

link* find_or_add_reply(link* sentence, std::string_view text) {
  return find_or_add_sentence(&(*sentence)->reply, text);
}

link* print_sentence(link* at, std::string& out) {
  out += '>';
  link* last = at;
  for (link* l = at; *l != nullptr; l = &(*l)->next) {
    out += chunk_text(**l);
    last = l;
  }
  return last;
}

}  // namespace samtal
