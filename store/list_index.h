// A lookup index for long lists, so that finding a sentence, counting a list
// and stepping to a position in it cost the same however long the list is.
//
// The index is a cache beside memory_root, not part of the store: the lists
// themselves (the sibling links) stay the only truth, and the index can be
// dropped at any time and is built again on demand. It is built only for a
// list that a walk has followed past list_index_threshold sentences. Per
// list it holds the first chunk of every sentence in list order, and a hash
// table from a sentence's whole text to its position, which for each distinct
// text holds only the earliest sentence with it.
//
// Lists only ever grow at their end (by filing a sentence or by loading a
// memory file) and nodes never move, so an index is keyed by the address of
// the list's head link and catches up, whenever it is used, by following the
// sibling links on from the last sentence it holds. Whatever appended to the
// list, the index is then right again. A list whose first sentence is no
// longer the one indexed (a memory forgotten and filled anew) is indexed
// afresh.
#ifndef SAMTAL_STORE_LIST_INDEX_H
#define SAMTAL_STORE_LIST_INDEX_H

#include <cstddef>
#include <string_view>

#include "store/node.h"

namespace samtal {

// Sentences a walk of a list takes before the list is indexed.
inline constexpr std::size_t list_index_threshold = 8;

// `list` is the head link of a list of more than list_index_threshold
// sentences. What find_or_add_sentence returns, found through the index:
// the last chunk's link of the earliest sentence equal to `text`, or, after
// appending `text` (non-empty) to the list, of the new sentence.
link* find_or_add_indexed(link* list, std::string_view text);

// The number of sentences in the non-empty list at `list`.
std::size_t count_sentences(link* list);

// The link that holds the first chunk of the sentence at `position` (from 0)
// of the list at `list`; `position` is below the list's length.
link* sentence_at(link* list, std::size_t position);

// Drops every index; they are built again when needed.
void drop_list_indexes();

}  // namespace samtal

#endif
