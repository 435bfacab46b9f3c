#include "saving/fitted_name.h"

#include <unistd.h>

namespace samtal {

namespace {

// The limit where the system names none: the common one.
constexpr std::size_t usual_longest_name = 255;

bool continues_a_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::size_t longest_name_in(int folder) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : usual_longest_name;
}

std::string fitted_name(std::string_view base, std::string_view ending, std::size_t limit) {
  if (base.size() + ending.size() > limit) {
    std::size_t kept = ending.size() < limit ? limit - ending.size() : 0;
    // Back to the start of the character the cut would fall in.
    if (kept < base.size() && continues_a_character(base[kept])) {
      while (kept > 0 && continues_a_character(base[kept])) --kept;
    }
    base = base.substr(0, kept);
  }
  std::string name(base);
  name += ending;
  return name;
}

}  // namespace samtal
