// The report of `kontrollera`: first a verdict on whether a load of the file
// reads back whole (load_verdict.h), then the facts it rests on. The load's
// own account (loaded_file) tells the records, the trailer and what the load
// skipped; the report adds what the tool measures of the tree.
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H
#define SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H

#include <cstdint>
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/load_verdict.h"

namespace samtal {

struct memory_report {
  std::uint64_t sentences = 0;  // as the program sees them, after a load
  std::uint64_t deepest = 0;    // most links from the first record
  load_judgement judged;
};

// Measures the memory loaded into `file`.
void check_memory(const loaded_file& file, memory_report& report);

// The verdict after the file's name and its sentences, as the report's first
// line ends, in ISO 8859-1, no line break: "läses tillbaka hel" and so on.
std::string verdict_text(const memory_report& report, const loaded_file& file);

// The lines that follow the verdict, in ISO 8859-1.
void write_report_lines(const loaded_file& file, const memory_report& report,
                        std::string& out);

// What visa and dot say of a file that is not a memory file (ISO 8859-1):
// how few of its records a load reads.
std::string not_a_memory_file_text(const loaded_file& file);

}  // namespace samtal

#endif
