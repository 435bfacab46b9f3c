/*
 * Files lines of dialogue in a memory tree, each below the one before it. The learning state
 * carries the place reached and the tallies from part to part, and start_learning has to come
 * first, since the new sentences are the difference between two counts of the tree.
 */
#include "memory_tool/dialogue_text.h"

#include <new>
#include <string>

#include "store/quit_word.h"
#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {

void start_learning(dialogue_learning& learning, link* root) {
  learning = dialogue_learning();
  learning.root = root;
  learning.sentences_before = count_tree_sentences(*root);
}

void learn_part(dialogue_learning& learning, std::string_view text) {
  dialogues_learnt& learnt = learning.learnt;
  link*& said = learning.said;
  std::string line;  // NUL-terminated for compare_strings
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view row = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (feed != std::string_view::npos && !row.empty() && row.back() == '\r') {
      row.remove_suffix(1);
    }
    // Tested before the cut at a NUL, so that a row that only starts with one does not end the
    // dialogue.
    if (row.empty()) {
      said = nullptr;
      continue;
    }
    line.assign(row.substr(0, row.find('\0')));
    if (line.empty()) continue;
    if (compare_strings(quit_word, line.c_str()) == strings_equal) {
      said = nullptr;
      continue;
    }
    // "hej", "ja", an empty line and "hej" in an empty memory give 3 lines, 2 dialogues and 2 new
    // sentences.
    if (said == nullptr) {
      said = find_or_add_sentence(learning.root, line);
      ++learnt.dialogues;
    } else {
      said = find_or_add_reply(said, line);
    }
    // No room for the line: the tool tells every shortage of memory in one
    // place.
    if (said == nullptr) throw std::bad_alloc();
    ++learnt.lines;
  }
}

dialogues_learnt finish_learning(dialogue_learning& learning) {
  learning.learnt.new_sentences =
      count_tree_sentences(*learning.root) - learning.sentences_before;
  return learning.learnt;
}

}  // namespace samtal
