// The page samtal-minne webb writes, as the build makes it from the files in
// memory_tool/page/ (embed_page.cmake): page.html with page.css and page.js
// inlined and a Content-Security-Policy that lets the page load nothing and
// run only that script and that style. It is cut where the memory's own
// parts go; a page is
//   page_parts[0] name page_parts[1] name page_parts[2] figures
//   page_parts[3] note page_parts[4] data page_parts[5]
// The parts are ASCII.
#ifndef SAMTAL_MEMORY_TOOL_PAGE_PARTS_H
#define SAMTAL_MEMORY_TOOL_PAGE_PARTS_H

#include <cstddef>
#include <string_view>

namespace samtal {

inline constexpr std::size_t page_part_count = 6;

extern const std::string_view page_parts[page_part_count];

}  // namespace samtal

#endif
