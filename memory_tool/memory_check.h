// The report of `kontrollera`: what a memory file holds and whether it reads
// back as it was written.
#ifndef SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H
#define SAMTAL_MEMORY_TOOL_MEMORY_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_file/trailer.h"

namespace samtal {

struct memory_report {
  std::uint64_t records = 0;    // a cut-short last record counts
  std::uint64_t sentences = 0;  // as the program sees them, after a load
  std::uint64_t deepest = 0;    // most links from the first record
  trailer_state trailer_found = trailer_state::none;
  trailer_fault fault = trailer_fault::none;  // the trailer's first failed check
  std::uint64_t trailer_records = 0;  // the trailer's n, once read
  std::uint64_t faulty_record = 0;    // for a faulty key, from 0
  std::uint64_t uncertain = 0;  // records whose place the keys do not decide
  std::uint64_t ignored = 0;    // records a load does not place
  std::size_t tail_bytes = 0;   // bytes of a cut-short last record
  bool other_first_key = false;  // a load reads it, a save writes 1e-6
  std::uint64_t kept_on_save = 0;  // nodes a trailer keeps after load, save
  bool resaved_same = false;  // a load and a save give back the same bytes
};

void check_memory(const loaded_file& file, memory_report& report);

// The file reads back unchanged: a load and a save give back its bytes, its
// trailer included, and no record's place rests on keys that coincide.
inline bool reads_back_unchanged(const memory_report& report) {
  return report.resaved_same && report.uncertain == 0;
}

// The report as lines of ISO 8859-1 text.
void write_report(const memory_report& report, std::string& out);

}  // namespace samtal

#endif
