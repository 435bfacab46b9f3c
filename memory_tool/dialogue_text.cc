#include "memory_tool/dialogue_text.h"

#include <new>
#include <string>

#include "store/quit_word.h"
#include "store/sentence.h"
#include "store/sentence_walk.h"

namespace samtal {

dialogues_learnt learn_dialogues(std::string_view text, link* root) {
  dialogues_learnt learnt;
  const std::uint64_t sentences_before = count_tree_sentences(*root);
  // The last chunk's link of the line before in the dialogue going on; null
  // between dialogues.
  link* said = nullptr;
  std::string line;  // NUL-terminated for compare_strings
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    std::string_view row = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (feed != std::string_view::npos && !row.empty() && row.back() == '\r') {
      row.remove_suffix(1);
    }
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
    if (said == nullptr) {
      said = find_or_add_sentence(root, line);
      ++learnt.dialogues;
    } else {
      said = find_or_add_reply(said, line);
    }
    // No room for the line: the tool tells every shortage of memory in one
    // place.
    if (said == nullptr) throw std::bad_alloc();
    ++learnt.lines;
  }
  learnt.new_sentences = count_tree_sentences(*root) - sentences_before;
  return learnt;
}

}  // namespace samtal
