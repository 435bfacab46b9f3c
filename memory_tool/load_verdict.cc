/*
 * Turns the counts a load left behind into one verdict. A faulty trailer whose size still fits
 * sets the record total and accounts for the file's end; the skipped and cut-short figures follow
 * from that choice.
 */
#include "memory_tool/load_verdict.h"

#include <algorithm>

namespace samtal {

namespace {

// A trailer whose count of records fits the file's size holds the bytes
// after those records, even where a later check fails.
bool trailer_holds_the_end(const file_trailer& t) {
  if (t.state != trailer_state::faulty) return false;
  switch (t.fault) {
    case trailer_fault::none:
    case trailer_fault::too_short:
    case trailer_fault::no_records:
    case trailer_fault::size: return false;
    default: return true;
  }
}

}  // namespace

bool is_not_a_memory_file(const loaded_file& file) {
  // Uncertain records only decide between the two mildest verdicts, so 0 cannot change this
  // answer.
  const load_judgement judged = judge_load(file, 0);
  return judged.verdict == load_verdict::not_a_memory_file;
}

load_judgement judge_load(const loaded_file& file, std::uint64_t uncertain) {
  load_judgement j;
  const bool trailer_end = trailer_holds_the_end(file.trailer);
  j.records = trailer_end ? file.trailer.records : file.records;
  // The min keeps the unsigned difference from wrapping.
  j.skipped = j.records - std::min(j.records, file.placed);
  if (!trailer_end) j.cut_short = file.tail_bytes;
  j.uncertain = uncertain;
  const bool first_key_written = file.first_key_read && file.first_key == first_key;
  // Strictly more than half: with 10 records, 6 skipped qualify, while 5 give records_lost.
  if (j.records != 0 && !first_key_written && 2 * j.skipped > j.records) {
    j.verdict = load_verdict::not_a_memory_file;
  } else if (j.skipped != 0 || j.cut_short != 0) {
    j.verdict = load_verdict::records_lost;
  } else if (uncertain != 0) {
    j.verdict = load_verdict::keys_cannot_tell;
  }
  return j;
}

}  // namespace samtal
