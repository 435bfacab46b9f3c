// A text of dialogues, filed as a conversation files what is typed: one turn
// a line, a dialogue ended by an empty line (one with no byte before its
// line break; several in a row are one) or by the end of the text. A
// dialogue's first line is found or added in the top-level list, each next
// line in the reply list of the line before it, so the memory learns what a
// conversation would have taught it had the program answered each line with
// the next one.
//
// A line is read as the program reads a typed line: a carriage return right
// before the line feed belongs to the line break, a NUL ends the line's
// text, and a line whose text is then empty is skipped without ending the
// dialogue. A line that is the quit word ends its dialogue and is not filed.
// There are no escapes and no comments: a line's bytes are the sentence.
#ifndef SAMTAL_MEMORY_TOOL_DIALOGUE_TEXT_H
#define SAMTAL_MEMORY_TOOL_DIALOGUE_TEXT_H

#include <cstdint>
#include <string_view>

#include "store/node.h"

namespace samtal {

struct dialogues_learnt {
  std::uint64_t lines = 0;      // lines found or filed
  std::uint64_t dialogues = 0;  // dialogues with at least one such line
  std::uint64_t new_sentences = 0;  // sentences the memory did not hold
};

// A text being learnt, a part at a time.
struct dialogue_learning {
  link* root = nullptr;
  // The last chunk's link of the line before in the dialogue going on; null
  // between dialogues.
  link* said = nullptr;
  dialogues_learnt learnt;
  std::uint64_t sentences_before = 0;
};

// Starts learning into the tree whose top-level list has the head link
// `root`; counts its sentences, which walks the whole tree.
void start_learning(dialogue_learning& learning, link* root);

// Files the dialogues of the next part of the text (ISO 8859-1), each
// sentence in chunks of four characters as a typed line is. Every part but
// the last ends in a line break: a dialogue goes on from one part to the
// next as it would within one.
void learn_part(dialogue_learning& learning, std::string_view part);

// What the whole text taught; counting the new sentences walks the whole
// tree.
dialogues_learnt finish_learning(dialogue_learning& learning);

}  // namespace samtal

#endif
