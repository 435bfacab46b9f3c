#include "memory_tool/memory_union.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/list_index.h"
#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {

namespace {

// A list to be joined into the list whose head link is `into`, from its
// first sentence `from`.
struct list_join {
  link* into;
  node_ref from;
};

// The empty link at the end of the list at `list`, which a lookup that
// found nothing has just walked: a short list is walked again, a longer one
// is known to the index.
link* end_of(link* list) {
  link* end = list;
  for (std::size_t walked = 0; *end != no_node; end = &node_at(*end)->sibling) {
    if (++walked > list_index_threshold) return list_end(list);
  }
  return end;
}

}  // namespace

void join_tree(link* into, node_ref tree) {
  // Lists still to join, the next on top. The lists that one list's
  // sentences bring are pushed so that they are joined in the order of
  // those sentences, each with all below it before the next: so every list
  // receives its sentences in the order they first appear.
  std::vector<list_join> pending{{into, tree}};
  std::string text;
  while (!pending.empty()) {
    const list_join join = pending.back();
    pending.pop_back();
    const std::size_t brought = pending.size();
    link* end = nullptr;  // the end of join.into, once a sentence is added
    for (node_ref s = join.from; s != no_node;) {
      node* first = node_at(s);
      node* last = first;
      while (last->next != no_node) last = node_at(last->next);
      const node_ref later = first->sibling;
      const node_ref replies = last->reply;
      gather_sentence_text(first, text);
      node* same = nullptr;
      if (link* found = find_sentence(join.into, text)) {
        same = node_at(*found);
      } else {
        first->sibling = no_node;
        last->reply = no_node;
        if (end == nullptr) end = end_of(join.into);
        *end = s;
        end = &first->sibling;
        same = last;
      }
      if (replies != no_node) pending.push_back({&same->reply, replies});
      s = later;
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(brought),
                 pending.end());
  }
}

}  // namespace samtal
