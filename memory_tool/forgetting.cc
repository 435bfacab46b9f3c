#include "memory_tool/forgetting.h"

#include <vector>

#include "store/chunk.h"
#include "store/list_index.h"
#include "store/node_count.h"
#include "store/sentence_walk.h"

namespace samtal {

namespace {

// Counts what goes with the sentence whose first chunk `at` holds and
// unlinks it.
void unlink_sentence(link* at, forgotten& gone) {
  const node* first = node_at(*at);
  ++gone.places;
  gone.sentences += 1 + count_tree_sentences(node_at(last_chunk(*at))->reply);
  gone.nodes += 1 + count_nodes(first->next) + count_nodes(first->reply);
  *at = first->sibling;
}

}  // namespace

forgotten forget_sentence(link* at) {
  forgotten gone;
  unlink_sentence(at, gone);
  drop_list_indexes();
  return gone;
}

forgotten forget_everywhere(link* root, std::string_view text) {
  forgotten gone;
  // Head links of the lists still to look through.
  std::vector<link*> lists{root};
  while (!lists.empty()) {
    link* l = lists.back();
    lists.pop_back();
    while (*l != no_node) {
      if (match_sentence(l, text) != nullptr) {
        unlink_sentence(l, gone);
        continue;  // *l now holds the sentence after it
      }
      node* last = node_at(last_chunk(*l));
      if (last->reply != no_node) lists.push_back(&last->reply);
      l = &node_at(*l)->sibling;
    }
  }
  if (gone.places != 0) drop_list_indexes();
  return gone;
}

}  // namespace samtal
