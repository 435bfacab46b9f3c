// A number with its noun in Swedish, in the singular for one and in the
// plural otherwise: "1 mening", "0 meningar", "2 meningar".
#ifndef SAMTAL_MEMORY_TOOL_COUNTED_H
#define SAMTAL_MEMORY_TOOL_COUNTED_H

#include <cstdint>
#include <string>

namespace samtal {

// `one` and `many` are ISO 8859-1.
std::string counted(std::uint64_t n, const char* one, const char* many);

}  // namespace samtal

#endif
