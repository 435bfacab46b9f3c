// The dialogue places svar and glöm are given: the sentences of the path
// as arguments in the locale's encoding, and, where a sentence is not
// known at its place, what is known there instead.
#ifndef SAMTAL_MEMORY_TOOL_PLACE_REPORT_H
#define SAMTAL_MEMORY_TOOL_PLACE_REPORT_H

#include <cstddef>
#include <string>
#include <vector>

#include "memory_tool/dialogue_place.h"

namespace samtal {

// The operands from `from` on, each a sentence, in ISO 8859-1.
std::vector<std::string> path_of_operands(const std::vector<std::string>& operands,
                                          std::size_t from);

// The path's sentences up to `count`, as shell words in the locale's
// encoding ("'hej' 'tjena'").
std::string path_words(const std::vector<std::string>& path, std::size_t count);

// Says that the sentence of `path` after the `place.found` found is not
// known where it was looked up, with the sentences that are (the first
// of them, for a long list); status_not_found.
int not_known_at_place(const std::vector<std::string>& path, const dialogue_place& place);

}  // namespace samtal

#endif
