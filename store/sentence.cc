#include "store/sentence.h"

#include "store/list_index.h"

namespace samtal {

int compare_strings(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a == '\0') return *b == '\0' ? strings_equal : first_ends_first;
    if (*b == '\0') return second_ends_first;
    if (*a != *b) return strings_differ;
  }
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
  link* last = at;
  for (link* l = at; *l != no_node; l = &node_at(*l)->next) {
    out += chunk_text(*node_at(*l));
    last = l;
  }
  return last;
}

}  // namespace samtal
