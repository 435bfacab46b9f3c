#include "memory_tool/dialogue_place.h"

#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {

dialogue_place find_place(link* root, const std::vector<std::string>& path) {
  dialogue_place place;
  place.list = root;
  place.next = root;
  for (const std::string& sentence : path) {
    link* found = find_sentence(place.next, sentence);
    if (found == nullptr) break;
    ++place.found;
    place.list = place.next;
    place.sentence = found;
    place.next = &node_at(*found)->reply;
  }
  return place;
}

link* sentence_start(link* list, node_ref last) {
  for (link* l = list; *l != no_node; l = &node_at(*l)->sibling) {
    node_ref chunk = *l;
    while (node_at(chunk)->next != no_node) chunk = node_at(chunk)->next;
    if (chunk == last) return l;
  }
  return nullptr;
}

std::vector<sentence_learnt> sentences_learnt(node_ref list) {
  std::vector<sentence_learnt> learnt;
  for (const node* s = node_at(list); s != nullptr; s = node_at(s->sibling)) {
    const node* last = s;
    while (last->next != no_node) last = node_at(last->next);
    learnt.push_back({s, count_tree_sentences(last->reply)});
  }
  return learnt;
}

}  // namespace samtal
