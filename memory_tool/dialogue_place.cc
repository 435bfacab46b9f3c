/*
 * Follows sentences down the reply lists and hands back links, not nodes, so that a caller can
 * change the list through them. A sentence's first chunk holds the link to its next sibling, its
 * last chunk the replies.
 */
#include "memory_tool/dialogue_place.h"

#include "store/chunk.h"
#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {

dialogue_place find_place(link* root, const std::vector<std::string>& path) {
  dialogue_place place;
  place.list = root;
  place.next = root;
  for (const std::string& sentence : path) {
    link* found = find_sentence(place.next, sentence);
    // The place stays as the last match left it: with "senare" not among the replies of "hej",
    // found is 1.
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
    if (last_chunk(*l) == last) return l;
  }
  return nullptr;
}

std::vector<sentence_learnt> sentences_learnt(node_ref list) {
  std::vector<sentence_learnt> learnt;
  for (node_ref s = list; s != no_node; s = node_at(s)->sibling) {
    learnt.push_back({node_at(s), count_tree_sentences(node_at(last_chunk(s))->reply)});
  }
  return learnt;
}

}  // namespace samtal
