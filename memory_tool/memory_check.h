// The report of `kontrollera`: what a memory file holds and whether it reads
// back as it was written. The load's own account (loaded_file) tells the
// records, the trailer and what the load skipped; the report adds what the
// tool measures of the tree and of a save of it.
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H
#define SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H

#include <cstdint>
#include <string>

#include "memory_file/loaded_file.h"

namespace samtal {

struct memory_report {
  std::uint64_t sentences = 0;  // as the program sees them, after a load
  std::uint64_t deepest = 0;    // most links from the first record
  std::uint64_t uncertain = 0;  // records whose place the keys do not decide
  std::uint64_t kept_on_save = 0;  // nodes a trailer keeps after load, save
  bool resaved_same = false;  // a load and a save give back the same bytes
};

// Measures the memory loaded from the file `path` into `file`.
void check_memory(const std::string& path, const loaded_file& file,
                  memory_report& report);

// The file reads back unchanged: a load and a save give back its bytes, its
// trailer included, and no record's place rests on keys that coincide.
inline bool reads_back_unchanged(const memory_report& report) {
  return report.resaved_same && report.uncertain == 0;
}

// The report on the file loaded as `file` as lines of ISO 8859-1 text.
void write_report(const loaded_file& file, const memory_report& report,
                  std::string& out);

}  // namespace samtal

#endif
