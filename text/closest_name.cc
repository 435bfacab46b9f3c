#include "text/closest_name.h"

#include <algorithm>

#include "text/latin1.h"

namespace samtal {

namespace {

// The characters of `text`, each a well-formed UTF-8 sequence or one byte.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t size = std::max<std::size_t>(1, decode_utf8(text, at, code));
    out.push_back(text.substr(at, size));
    at += size;
  }
  return out;
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  const std::vector<std::string_view> x = characters(a);
  const std::vector<std::string_view> y = characters(b);
  // Three rows of the table: d[i][j] is the distance between the first i
  // characters of x and the first j of y.
  std::vector<std::size_t> before_last(y.size() + 1), last(y.size() + 1), row(y.size() + 1);
  for (std::size_t j = 0; j <= y.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t changed = x[i - 1] == y[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        row[j] = std::min(row[j], before_last[j - 2] + 1);
      }
    }
    std::swap(before_last, last);
    std::swap(last, row);
  }
  return last[y.size()];
}

std::size_t edits_allowed(std::string_view typed) {
  return (characters(typed).size() + 1) / 3;
}

std::string closest_name(std::string_view typed, const std::vector<std::string>& names) {
  const std::string* closest = nullptr;
  std::size_t fewest = edits_allowed(typed) + 1;
  for (const std::string& name : names) {
    const std::size_t edits = edit_distance(typed, name);
    if (edits < fewest || (edits == fewest && closest != nullptr && name < *closest)) {
      closest = &name;
      fewest = edits;
    }
  }
  return closest == nullptr ? std::string() : *closest;
}

}  // namespace samtal
