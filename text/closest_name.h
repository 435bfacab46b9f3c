// The name a slip of the keyboard most likely meant: of the names there are,
// the one fewest edits away from what was typed, where an edit puts in,
// takes out or changes one character, or swaps two characters side by side
// (the optimal string alignment distance: no character is edited again after
// a swap). A character is a well-formed UTF-8 sequence, or else one byte, so
// that names in UTF-8 and in ISO 8859-1 are both measured by what they show.
#ifndef SAMTAL_TEXT_CLOSEST_NAME_H
#define SAMTAL_TEXT_CLOSEST_NAME_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace samtal {

// The fewest edits that turn `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The most edits at which a name still counts as what `typed` meant: its
// characters plus one, divided by three and rounded down: none for one
// character, one for two to four, two for five to seven, and so on. Beyond
// it the names have too little in common to offer one.
std::size_t edits_allowed(std::string_view typed);

// Of `names`, the one closest to `typed` within edits_allowed(typed); of
// names equally close, the first in byte order. Empty when none is.
std::string closest_name(std::string_view typed, const std::vector<std::string>& names);

}  // namespace samtal

#endif
