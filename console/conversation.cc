#include "console/conversation.h"

#include <chrono>
#include <cstdlib>

#include "console/conversation_output.h"
#include "console/memory_messages.h"
#include "store/list_index.h"
#include "store/sentence.h"

namespace samtal {

namespace {

const auto program_start = std::chrono::steady_clock::now();

// One turn of hearing: false when the conversation is to end.
bool hear(console& c, link*& at, char mode) {
  c.out.pending += "\n>";
  do {
    if (!read_line(c.in, c.line)) return false;
  } while (c.line.empty());
  if (compare_strings(quit_word, c.line.c_str()) == strings_equal) return false;
  link* filed = mode == opens_exchange ? find_or_add_sentence(at, c.line)
                            : find_or_add_reply(at, c.line);
  if (filed == nullptr) {
    // No room in the memory for the line: the conversation ends as at the
    // quit word, so that what it taught can be saved.
    c.out.pending += out_of_memory_message;
    return false;
  }
  at = filed;
  return true;
}

// One turn of answering: false when no reply is known.
bool answer(console& c, link*& at, char mode) {
  link* list = mode == answers_sentence ? &node_at(*at)->reply : at;
  if (*list == no_node) {
    show_no_reply(c.out);
    return false;
  }
  at = show_sentence(c.out, choose_sentence(list, milliseconds_since_start()));
  flush_if_full(c.out);
  return true;
}

}  // namespace

unsigned milliseconds_since_start() {
  const auto elapsed = std::chrono::steady_clock::now() - program_start;
  return static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

link* choose_sentence(link* list, unsigned seed) {
  if (node_at(*list)->sibling == no_node) return list;
  const std::size_t n = count_sentences(list);
  std::srand(seed);
  const auto r = static_cast<std::size_t>(std::rand());
  return sentence_at(list, r % n);
}

int listen(console& c, link* at, char mode) {
  for (;;) {
    if (!hear(c, at, mode)) return quit_word_typed;
    if (!answer(c, at, answers_sentence)) return no_reply_known;
    mode = answers_sentence;
  }
}

int respond(console& c, link* at, char mode) {
  if (!answer(c, at, mode)) return no_reply_known;
  return listen(c, at, answers_sentence);
}

}  // namespace samtal
