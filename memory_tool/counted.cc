/*
 * Writes a count before its noun, where only 1 takes `one`.
 */
#include "memory_tool/counted.h"

namespace samtal {

std::string counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace samtal
