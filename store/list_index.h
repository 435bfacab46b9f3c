// A lookup index for long lists, so that finding a sentence, counting a list
// and stepping to a position in it cost the same however long the list is.
//
// The index is a cache beside memory_root, not part of the store: the lists
// themselves (the sibling links) stay the only truth, and the index can be
// dropped at any time and is built again on demand. It is built only for a
// list that a walk has followed past list_index_threshold sentences. Per
// list it holds the first chunk of every sentence in list order, and a hash
// table from a sentence's whole text to its position, which for each distinct
// text holds only the earliest sentence with it; its hash is keyed with a
// secret of the process (store/text_hash.h) and taken over the sentence's
// chunks as they lie in the nodes, no text put together.
//
// Lists only ever grow at their end (by filing a sentence or by loading a
// memory file) and nodes never move, so an index is keyed by the address of
// the list's head link and catches up, whenever it is used, by following the
// sibling links on from the last sentence it holds. Whatever appended to the
// list, the index is then right again. A list whose first sentence is no
// longer the one indexed (a memory forgotten and filled anew) is indexed
// afresh, and once every node has been reused (node_generation) every index
// is dropped.
#ifndef SAMTAL_STORE_LIST_INDEX_H
#define SAMTAL_STORE_LIST_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/node.h"

namespace samtal {

// Sentences a walk of a list takes before the list is indexed.
inline constexpr std::size_t list_index_threshold = 8;

// `list` is the head link of a list of more than list_index_threshold
// sentences. What find_or_add_sentence returns, found through the index:
// the last chunk's link of the earliest sentence equal to `text`, or, after
// appending `text` (non-empty) to the list, of the new sentence; null, with
// nothing changed, when there is no memory for the index or the sentence.
// Where memory for an index runs out, the list's index is dropped; counts
// and positions are then found by following the list.
link* find_or_add_indexed(link* list, std::string_view text);

// `list` is the head link of a list of more than list_index_threshold
// sentences. What find_sentence returns, found through the index: the last
// chunk's link of the earliest sentence equal to `text`, or null.
link* find_indexed(link* list, std::string_view text);

// The number of sentences in the non-empty list at `list`.
std::size_t count_sentences(link* list);

// The link that holds the first chunk of the sentence at `position` (from 0)
// of the list at `list`; `position` is below the list's length.
link* sentence_at(link* list, std::size_t position);

// The empty link at the end of the list at `list`, which may be empty. The
// store keeps the last sentence it has seen of each list it was asked
// about and goes on from there, so finding the end again after n more
// sentences were appended costs n steps, however long the list is.
link* list_end(link* list);

// Slots looked at by every lookup in every index so far: what the hash
// table costs, which no choice of texts may drive up.
std::uint64_t index_probe_steps();

// Drops every index; they are built again when needed.
void drop_list_indexes();

}  // namespace samtal

#endif
