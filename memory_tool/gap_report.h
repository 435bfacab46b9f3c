// What a memory file holds that the tree text cannot carry, told in Swedish:
// by `visa` as it writes the text, and by `bygg` about the file it replaces.
#ifndef SAMTAL_MEMORY_TOOL_GAP_REPORT_H
#define SAMTAL_MEMORY_TOOL_GAP_REPORT_H

#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/tree_text.h"

namespace samtal {

enum class gap_report_for { text_written, file_replaced };

// True when there is anything to tell: the text, built again, does not give
// back the file's bytes.
bool has_gaps(const text_gaps& gaps, const loaded_file& file);

// Appends one indented line per kind of gap, each ending in a line break.
void write_gap_report(const text_gaps& gaps, const loaded_file& file,
                      gap_report_for when, std::string& out);

}  // namespace samtal

#endif
