// A name made to fit a folder's limit on the length of a name: a base that
// may be shortened and an ending that may not (the ending of a rescue file
// with its number, as in minne.autosparad.2.bin), so that a file of a series
// can always be named, however long the name it is made from.
#ifndef SAMTAL_SAVING_FITTED_NAME_H
#define SAMTAL_SAVING_FITTED_NAME_H

#include <cstddef>
#include <string>
#include <string_view>

namespace samtal {

// The longest name a file may have in `folder` (an open folder), in bytes.
std::size_t longest_name_in(int folder);

// `base` followed by `ending`, with as much of the end of `base` dropped as
// makes the whole at most `limit` bytes long. The cut never falls inside a
// UTF-8 character of `base`. Where `ending` alone is longer than `limit`,
// `base` is dropped whole and the name is too long all the same.
std::string fitted_name(std::string_view base, std::string_view ending, std::size_t limit);

}  // namespace samtal

#endif
