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

// Writes the prompt "\n>" and hears the next non-empty line; the end of the
// input counts as the quit word, and so does a line that the memory has no
// room for, after "Slut på minne!". Mode 'o': the line opens an exchange and is
// filed in the list whose head link is `at`; mode 's': it answers the
// sentence whose last chunk `at` holds and is filed in its reply list. Then
// the program responds to it, and so on.
int listen(console& c, link* at, char mode);

// Mode 's': answers from the reply list of the sentence whose last chunk `at`
// holds; any other mode: from the list whose head link is `at`. Writes ">?\n"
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
