/*
 * Turns the losses counted while a tree was written as text, and those a load found in the file
 * itself, into lines of Swedish. has_gaps answers whether there is something to tell, so that a
 * caller can put a heading above the lines, and write_gap_report then appends them. The two go
 * through the same conditions separately: a new kind of gap has to enter both, or a heading stands
 * without its line or the line is not asked for. The lines are ISO 8859-1, left to the caller to
 * convert.
 */
#include "memory_tool/gap_report.h"

#include "memory_file/record_format.h"
#include "memory_tool/counted.h"

namespace samtal {

namespace {

// What a gap is called after its count, for one and for more: in a warning
// about the text written, and in a note about the file replaced.
struct gap_words {
  // The four are filled by position and have one type, so a swapped pair compiles and gives the
  // wrong wording. A \x escape takes in the hex digits that follow it: a letter from a to f right
  // after one needs the literal split there.
  const char* written_one;
  const char* written_many;
  const char* replaced_one;
  const char* replaced_many;
};

void gap_line(std::uint64_t count, std::uint64_t first_line,
              const gap_words& words, gap_report_for when, std::string& out) {
  // A gap that did not occur leaves no line, so the calls below need no test of their own.
  if (count == 0) return;
  out += "  ";
  if (when == gap_report_for::text_written) {
    out += counted(count, words.written_one, words.written_many);
    // The number refers to a line of the text just written, and 0 stands for a count that has
    // none. The other branch names no line, since it tells of a file and not of a text at hand.
    if (first_line != 0) out += " (f\xF6rsta vid rad " + std::to_string(first_line) + ')';
  } else {
    out += counted(count, words.replaced_one, words.replaced_many);
  }
  out += '\n';
}

void gap_line(const text_gap& gap, const gap_words& words, gap_report_for when,
              std::string& out) {
  gap_line(gap.count, gap.first_line, words, when, out);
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
           {"mening \xE4r delad i andra bitar \xE4n fyra tecken; bygg delar "
            "den i bitar om fyra",
            "meningar \xE4r delade i andra bitar \xE4n fyra tecken; bygg delar "
            "dem i bitar om fyra",
            "mening \xE4r nu delad i bitar om fyra tecken",
            "meningar \xE4r nu delade i bitar om fyra tecken"},
           when, out);
  gap_line(gaps.hidden_bytes,
           {"bit har byte efter sitt NUL; bygg tar inte med dem",
            "bitar har byte efter sitt NUL; bygg tar inte med dem",
            "bits byte efter NUL \xE4r borta", "bitars byte efter NUL \xE4r borta"},
           when, out);
  gap_line(gaps.empty_sentences,
           {"mening utan text \xE4r inte med, och inte heller det som st\xE5r "
            "under den",
            "meningar utan text \xE4r inte med, och inte heller det som st\xE5r "
            "under dem",
            "mening utan text \xE4r borta med allt under den",
            "meningar utan text \xE4r borta med allt under dem"},
           when, out);
  gap_line(gaps.later_siblings,
           {"syskonl\xE4nk fr\xE5n en senare bit i en mening \xE4r inte med",
            "syskonl\xE4nkar fr\xE5n en senare bit i en mening \xE4r inte med",
            "syskonl\xE4nk fr\xE5n en senare bit \xE4r borta",
            "syskonl\xE4nkar fr\xE5n senare bitar \xE4r borta"},
           when, out);
  gap_line(gaps.earlier_replies,
           {"svarsl\xE4nk fr\xE5n en tidigare bit i en mening \xE4r inte med",
            "svarsl\xE4nkar fr\xE5n en tidigare bit i en mening \xE4r inte med",
            "svarsl\xE4nk fr\xE5n en tidigare bit \xE4r borta",
            "svarsl\xE4nkar fr\xE5n tidigare bitar \xE4r borta"},
           when, out);
  // The words say that these nodes go as a result, so this has to come after the gaps above that
  // it refers to.
  gap_line(gaps.nodes_left_out, 0,
           {"nod f\xF6rsvinner d\xE4rmed", "noder f\xF6rsvinner d\xE4rmed",
            "nod \xE4r borta", "noder \xE4r borta"},
           when, out);
  gap_line(records_ignored(file), 0,
           {"post som en laddning hoppar \xF6ver \xE4r inte med",
            "poster som en laddning hoppar \xF6ver \xE4r inte med",
            "post som en laddning hoppade \xF6ver \xE4r borta",
            "poster som en laddning hoppade \xF6ver \xE4r borta"},
           when, out);
  // The number is the bytes left of one cut record, not a count of gaps, so it needs no singular
  // or plural and bypasses gap_line.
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
