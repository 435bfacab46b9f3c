// The turns of a conversation. `listen` hears a line and files it; `respond`
// answers with one of the sentences that have followed at that place before.
// Turns alternate until the quit word or until no reply is known; the
// exchange runs as a loop, so it may go any number of turns deep.
#ifndef SAMTAL_CONSOLE_CONVERSATION_H
#define SAMTAL_CONSOLE_CONVERSATION_H

#include "console/console.h"
#include "store/node.h"
#include "store/quit_word.h"

namespace samtal {

// How an exchange ends.
inline constexpr int quit_word_typed = 0;
inline constexpr int no_reply_known = 1;

// The modes of listen and respond.
inline constexpr char opens_exchange = 'o';  // listen: file the line in the list at `at`
inline constexpr char answers_sentence = 's';  // the list is the reply list of the sentence at `at`
inline constexpr char from_first_list = 'f';  // respond: choose from the list at `at`

// Writes the prompt "\n>" and hears the next non-empty line; the end of the
// input counts as the quit word, and so does a line that the memory has no
// room for, after "Slut på minne!". Mode opens_exchange: the line opens an
// exchange and is filed in the list whose head link is `at`; mode
// answers_sentence: it answers the sentence whose last chunk `at` holds and
// is filed in its reply list. Then the program responds to it, and so on.
int listen(console& c, link* at, char mode);

// Mode answers_sentence: answers from the reply list of the sentence whose
// last chunk `at` holds; any other mode (the program passes from_first_list):
// from the list whose head link is `at`. Writes ">?\n"
// when that list is empty; otherwise prints one of its sentences, chosen at
// random, and listens for the answer to it.
int respond(console& c, link* at, char mode);

// The sentence at position (r mod n) of the list at `list`, counting from 0,
// where n is the list's length and r the first number the standard
// generator draws after being seeded with `seed`. A single sentence is taken
// without seeding or drawing.
link* choose_sentence(link* list, unsigned seed);

// Whole milliseconds of real time since the program started.
unsigned milliseconds_since_start();

}  // namespace samtal

#endif
