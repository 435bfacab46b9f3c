// Sentences in the store: a sentence is a chain of nodes linked by `next`,
// chunk by chunk (store/chunk.h); sentences that are alternatives of one
// another form a list linked by the `sibling` fields of their first chunks; a
// sentence's replies form a list that hangs from the `reply` field of its
// last chunk.
//
// A sentence is known by its last chunk: every operation that files, finds
// or prints a sentence returns the link that holds that chunk.
#ifndef SAMTAL_STORE_SENTENCE_H
#define SAMTAL_STORE_SENTENCE_H

#include <string>
#include <string_view>

#include "store/chunk.h"
#include "store/node.h"

namespace samtal {

// What compare_strings finds of two strings.
inline constexpr int strings_differ = 0;   // they differ before either ends
inline constexpr int first_ends_first = 1;  // `a` is a proper prefix of `b`
inline constexpr int second_ends_first = -1;  // `b` is a proper prefix of `a`
inline constexpr int strings_equal = 2;

// Compares two NUL-terminated strings from the start, with the results
// above.
int compare_strings(const char* a, const char* b);

// `list` is the head link of a list. Returns the link of the last chunk of the
// earliest sentence in the list equal to `text`; when there is none, appends
// `text` (non-empty) to the end of the list and returns its last chunk's link.
// Null when the memory has no room for what the lookup or the new sentence
// needs: then nothing has changed.
link* find_or_add_sentence(link* list, std::string_view text);

// `list` is the head link of a list. Returns the link of the last chunk of the
// earliest sentence in the list equal to `text` (which may be empty), or null
// when there is none; nothing is added.
link* find_sentence(link* list, std::string_view text);

// `sentence` holds the last chunk of a sentence: find_or_add_sentence on the
// sentence's reply list.
link* find_or_add_reply(link* sentence, std::string_view text);

// `at` holds the first chunk of a sentence. Appends the sentence to `out`,
// chunk by chunk, and returns the link of its last chunk.
link* print_sentence(link* at, std::string& out);

}  // namespace samtal

#endif
