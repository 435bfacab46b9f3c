#include "memory_tool/gap_report.h"

#include "memory_file/record_format.h"

namespace samtal {

namespace {

bool other_first_key(const loaded_file& file) {
  return file.first_key_read && is_first_key(file.first_key) &&
         file.first_key != first_key;
}

void gap_line(const text_gap& gap, const char* written, const char* replaced,
              gap_report_for when, std::string& out) {
  if (gap.count == 0) return;
  out += "  " + std::to_string(gap.count) + ' ';
  if (when == gap_report_for::text_written) {
    out += written;
    out += " (f\xF6rsta vid rad " + std::to_string(gap.first_line) + ')';
  } else {
    out += replaced;
  }
  out += '\n';
}

}  // namespace

bool has_gaps(const text_gaps& gaps, const loaded_file& file) {
  return any_gap(gaps) || records_ignored(file) != 0 ||
         file.tail_bytes != 0 || other_first_key(file) ||
         file.trailer.state == trailer_state::faulty;
}

void write_gap_report(const text_gaps& gaps, const loaded_file& file,
                      gap_report_for when, std::string& out) {
  const bool text = when == gap_report_for::text_written;
  gap_line(gaps.rechunked,
           "meningar \xE4r delade i andra bitar \xE4n fyra tecken; bygg delar "
           "dem i bitar om fyra",
           "meningar \xE4r nu delade i bitar om fyra tecken", when, out);
  gap_line(gaps.hidden_bytes,
           "bitar har byte efter sitt NUL; bygg tar inte med dem",
           "bitars byte efter NUL \xE4r borta", when, out);
  gap_line(gaps.empty_sentences,
           "meningar utan text \xE4r inte med, och inte heller det som st\xE5r "
           "under dem",
           "meningar utan text \xE4r borta med allt under dem", when, out);
  gap_line(gaps.later_siblings,
           "syskonl\xE4nkar fr\xE5n en senare bit i en mening \xE4r inte med",
           "syskonl\xE4nkar fr\xE5n senare bitar \xE4r borta", when, out);
  gap_line(gaps.earlier_replies,
           "svarsl\xE4nkar fr\xE5n en tidigare bit i en mening \xE4r inte med",
           "svarsl\xE4nkar fr\xE5n tidigare bitar \xE4r borta", when, out);
  if (gaps.nodes_left_out != 0) {
    out += "  " + std::to_string(gaps.nodes_left_out) +
           (text ? " noder f\xF6rsvinner d\xE4rmed\n" : " noder \xE4r borta\n");
  }
  if (const auto ignored = records_ignored(file)) {
    out += "  " + std::to_string(ignored) +
           (text ? " poster som en laddning hoppar \xF6ver \xE4r inte med\n"
                 : " poster som en laddning hoppade \xF6ver \xE4r borta\n");
  }
  if (file.tail_bytes != 0) {
    out += text ? "  sista posten \xE4r avkortad (" +
                      std::to_string(file.tail_bytes) + " av " +
                      std::to_string(record_size) + " byte)\n"
                : std::string("  den avkortade sista posten \xE4r borta; "
                              "filen har bara hela poster\n");
  }
  if (file.trailer.state == trailer_state::faulty) {
    out += text ? "  till\xE4gget sist i filen st\xE4mmer inte och l\xE4stes inte; "
                  "posterna l\xE4stes efter sina nycklar\n"
                : "  det felaktiga till\xE4gget sist i filen \xE4r borta\n";
  }
  if (other_first_key(file)) {
    out += text ? "  f\xF6rsta nyckeln \xE4r inte 1e-6; bygg skriver "
                  "nycklarna fr\xE5n 1e-6\n"
                : "  nycklarna b\xF6rjar nu p\xE5 1e-6\n";
  }
}

}  // namespace samtal
