// Whether a memory file reads back whole, judged from what its load found:
// kontrollera's verdict, and the warning visa and dot give for a file that
// is not a memory file at all.
//
// A load reads back whole when it puts every record of the file where it
// was saved. It does not when it skips records or finds the last one cut
// short, and it cannot tell when keys beyond the format's limit fit more than
// one place and no trailer says which (then the load takes the first place
// they fit, which may not be where they were saved). A file whose first key
// is not the one every save writes, and of which a load reads less than half
// the records, is not a memory file at all (a text, a program, a picture):
// its bytes only happen to be read as records.
#ifndef SAMTAL_MEMORY_TOOL_LOAD_VERDICT_H
#define SAMTAL_MEMORY_TOOL_LOAD_VERDICT_H

#include <cstdint>

#include "memory_file/loaded_file.h"

namespace samtal {

enum class load_verdict { whole, keys_cannot_tell, records_lost, not_a_memory_file };

struct load_judgement {
  load_verdict verdict = load_verdict::whole;
  // The records of the memory: the file's, less those of a trailer that is
  // there but does not hold (then the load reads the records before it).
  std::uint64_t records = 0;
  // Of those, the records the load did not place; a last record cut short
  // before the end of its key among them.
  std::uint64_t skipped = 0;
  // The bytes of a last record cut short, or 0. With its key whole the load
  // places it, with the text there is.
  std::size_t cut_short = 0;
  std::uint64_t uncertain = 0;  // records whose place the keys do not decide
};

// The judgement of the load `file`, whose tree holds `uncertain` records
// (key_certainty.h) whose place the keys do not decide.
load_judgement judge_load(const loaded_file& file, std::uint64_t uncertain);

// Not a memory file: needs no walk of the tree.
bool is_not_a_memory_file(const loaded_file& file);

}  // namespace samtal

#endif
