// Where a memory learnt a sentence: every place, in text order, at which a
// sentence that matches a query lies, each given by its path (the texts of
// the sentences from the first line of its dialogue to it; dialogue_place.h
// follows such a path back). A sentence matches when it holds the query's
// text, letters compared without case (text/latin1_case.h), or, asked for
// the whole sentence, when it is the query's text byte for byte, as lookups
// compare.
//
// A path finds the earliest equal sentence of each list, so a sentence
// that lies after an equal one in its list, and all below it, is reached by
// no path (nor by a conversation, whose lookups find the earliest too).
// Matches there are counted apart and not given.
#ifndef SAMTAL_MEMORY_TOOL_SENTENCE_SEARCH_H
#define SAMTAL_MEMORY_TOOL_SENTENCE_SEARCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "memory_tool/text_output.h"
#include "store/node.h"
#include "store/sentence_walk.h"

namespace samtal {

struct search_query {
  std::string text;    // ISO 8859-1
  bool whole = false;  // the whole sentence, byte for byte
};

struct sentence_search {
  link* root = nullptr;
  search_query query;
  std::string wanted;  // the text looked for, its letters small unless whole
  sentence_walk walk;
  // By depth, for the sentence at hand and the ones above it: their first
  // chunks, their texts (where `gathered`: only a match needs them), and
  // whether a path reaches each (-1: not yet known, 0: an equal sentence
  // before it in its list hides it, 1: it is the earliest).
  std::vector<node_ref> firsts;
  std::vector<std::string> texts;
  std::vector<bool> gathered;
  std::vector<signed char> reached;
  std::size_t found_depth = 0;  // the depth of the match found last
  std::string compared;  // the text at hand as it is compared
  std::uint64_t hidden = 0;  // matches no path reaches
};

// A search of the whole tree whose top-level list has the head link `root`.
void start_search(sentence_search& search, link* root, const search_query& query);

// Finds the next match that a path reaches, its path the first
// `search.found_depth` + 1 of `search.texts`; false when there is none left.
bool next_match(sentence_search& search);

// The same, with `path` set to the match's path.
bool next_match(sentence_search& search, std::vector<std::string>& path);

struct search_found {
  std::uint64_t places = 0;  // paths written
  std::uint64_t hidden = 0;  // matches no path reaches
};

// Writes the path of every match of the tree at `root`, in text order, one
// a line as shell words (shell_quote.h) in UTF-8 when `utf8`, to `out`, and
// hands it all on.
search_found write_matches(link* root, const search_query& query, bool utf8, text_output& out);

}  // namespace samtal

#endif
