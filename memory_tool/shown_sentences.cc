#include "memory_tool/shown_sentences.h"

#include "store/chunk.h"
#include "store/node_count.h"

namespace samtal {

namespace {

void note(text_gap& gap, std::uint64_t line) {
  if (gap.count++ == 0) gap.first_line = line;
}

// The program cuts a line in chunks of four characters, the last holding one
// to four.
bool cut_as_filed(const node* first) {
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    const std::size_t size = chunk_text(*c).size();
    if (c->next ? size != chunk_size : (size == 0 || size > chunk_size)) {
      return false;
    }
  }
  return true;
}

bool holds_hidden_bytes(const node& n) {
  const std::size_t size = chunk_text(n).size();
  for (std::size_t i = size; i < node_text_size; ++i) {
    if (n.text[i] != '\0') return true;
  }
  return false;
}

// Nodes that hang from the sentence at `first` other than by its first
// chunk's sibling: its chunks, its replies and the unused links' subtrees.
std::uint64_t nodes_of_sentence(const node* first) {
  std::uint64_t count = 0;
  for (const node* c = first; c != nullptr; c = node_at(c->next)) {
    count += 1 + count_nodes(c->reply);
    if (c != first) count += count_nodes(c->sibling);
  }
  return count;
}

// Sets `text` to the text of the sentence from `first` to `last` in one
// pass over its chunks; true when it holds anything a text cannot carry.
bool gather_and_check(const node* first, const node* last, std::string& text) {
  text.clear();
  bool odd = false;
  for (const node* c = first;; c = node_at(c->next)) {
    std::size_t size = 0;
    while (size < node_text_size && c->text[size] != '\0') ++size;
    text.append(c->text, size);
    for (std::size_t i = size; i < node_text_size; ++i) odd |= c->text[i] != '\0';
    if (c == last) {
      odd |= size == 0 || size > chunk_size || (c != first && c->sibling != no_node);
      return odd;
    }
    odd |= size != chunk_size || c->reply != no_node || (c != first && c->sibling != no_node);
  }
}

}  // namespace

void start_shown(shown_sentences& shown, node_ref first) {
  start_sentences(shown.walk, first);
  shown.line = 0;
}

bool next_shown(shown_sentences& shown, text_gaps& gaps, sentence_ref& s) {
  while (next_sentence(shown.walk, s)) {
    const bool odd = gather_and_check(s.first, s.last, shown.text);
    if (shown.text.empty()) {
      note(gaps.empty_sentences, shown.line + 1);
      gaps.nodes_left_out += nodes_of_sentence(s.first);
      skip_replies(shown.walk, s);
      continue;
    }
    ++shown.line;
    if (odd) note_gaps(s, shown.line, gaps);
    return true;
  }
  return false;
}

void count_gaps(node_ref first, text_gaps& gaps) {
  shown_sentences shown;
  start_shown(shown, first);
  for (sentence_ref s; next_shown(shown, gaps, s);) {
  }
}

void note_gaps(const sentence_ref& s, std::uint64_t line, text_gaps& gaps) {
  if (!cut_as_filed(s.first)) note(gaps.rechunked, line);
  for (const node* c = s.first; c != nullptr; c = node_at(c->next)) {
    if (holds_hidden_bytes(*c)) note(gaps.hidden_bytes, line);
    if (c != s.first && c->sibling) {
      note(gaps.later_siblings, line);
      gaps.nodes_left_out += count_nodes(c->sibling);
    }
    if (c != s.last && c->reply) {
      note(gaps.earlier_replies, line);
      gaps.nodes_left_out += count_nodes(c->reply);
    }
  }
}

}  // namespace samtal
