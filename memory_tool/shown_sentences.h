// The sentences a text of the memory shows, one a line, in text order (the
// memory's text and its JSON both): every sentence of the sentence walk
// that has text. What such a text cannot carry (tree_text.h) is counted as
// the walk passes it: a sentence without text is left out with everything
// below it, and so is whatever hangs from a link the program never follows.
#ifndef SAMTAL_MEMORY_TOOL_SHOWN_SENTENCES_H
#define SAMTAL_MEMORY_TOOL_SHOWN_SENTENCES_H

#include <cstdint>
#include <string>

#include "memory_tool/tree_text.h"
#include "store/sentence_walk.h"

namespace samtal {

struct shown_sentences {
  sentence_walk walk;
  std::uint64_t line = 0;  // sentences shown so far: the line of the last
  std::string text;        // the text of the last, ISO 8859-1
};

// The sentences of the tree at `first`.
void start_shown(shown_sentences& shown, node_ref first);

// The next sentence with text, in `sentence`, its text in shown.text; what
// the text cannot carry of it, and of the sentences without text before
// it, counted in `gaps`. False at the end.
bool next_shown(shown_sentences& shown, text_gaps& gaps, sentence_ref& sentence);

// Counts in `gaps` what a text of the tree at `first` cannot carry.
void count_gaps(node_ref first, text_gaps& gaps);

// Counts in `gaps` what a text cannot carry of the sentence `sentence`,
// which has text and is shown at line `line`.
void note_gaps(const sentence_ref& sentence, std::uint64_t line, text_gaps& gaps);

}  // namespace samtal

#endif
