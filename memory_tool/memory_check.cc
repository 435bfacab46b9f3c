/*
 * Measures a loaded memory and puts the result into Swedish, as ISO 8859-1 bytes. check_memory
 * must run first: verdict_text and write_report_lines take their figures from the report it fills,
 * and go back to the loaded file for the trailer, the first key and whether every record was
 * counted. Both must therefore be given the same file the report was made from.
 * not_a_memory_file_text needs no report, since it judges the load itself.
 */
#include "memory_tool/memory_check.h"

#include "memory_file/record_format.h"
#include "memory_file/trailer_format.h"
#include "memory_tool/counted.h"
#include "memory_tool/key_certainty.h"
#include "store/node_count.h"
#include "store/sentence_walk.h"

namespace samtal {

namespace {

// Why a trailer does not hold: its first check that fails.
std::string trailer_fault_text(const file_trailer& t) {
  const std::string n = std::to_string(t.records);
  switch (t.fault) {
    case trailer_fault::none: break;
    case trailer_fault::too_short:
      return "filen \xE4r kortare \xE4n " + std::to_string(smallest_trailer_file) +
             " byte";
    case trailer_fault::no_records: return "till\xE4gget anger 0 poster";
    case trailer_fault::size:
      return "filens storlek passar inte " + n + " poster med till\xE4gg";
    case trailer_fault::end_record: return "slutposten efter posterna \xE4r fel";
    case trailer_fault::checksum: return "till\xE4ggets kontrollsumma st\xE4mmer inte";
    case trailer_fault::unused_bits:
      return "oanv\xE4nda bitar sist i till\xE4gget \xE4r inte 0";
    case trailer_fault::shape:
      return "till\xE4gget beskriver inte exakt " + n + " poster";
    case trailer_fault::first_key: return "f\xF6rsta nyckeln \xE4r inte st\xF6rre \xE4n 0";
    case trailer_fault::key:
      // faulty_record counts from 0 and the message from 1, so index 0 is told as "post 1".
      return "post " + std::to_string(t.faulty_record + 1) +
             " har inte den nyckel som till\xE4gget ger den";
  }
  return {};
}

std::string trailer_text(const file_trailer& t) {
  switch (t.state) {
    // An unread trailer is told in the same word as an absent one, "inget".
    case trailer_state::none:
    case trailer_state::unread: break;
    case trailer_state::valid: return "finns och ger varje posts plats";
    case trailer_state::faulty:
      return "st\xE4mmer inte (" + trailer_fault_text(t) +
             "); posterna l\xE4ses efter sina nycklar";
  }
  return "inget";
}

std::string cut_short_text(std::size_t bytes) {
  return "sista posten \xE4r avkortad (" + std::to_string(bytes) + " av " +
         std::to_string(record_size) + " byte)";
}

}  // namespace

void check_memory(const loaded_file& file, memory_report& report) {
  // Starting from a fresh report lets a caller reuse one without figures from an earlier file
  // staying in it.
  report = memory_report();
  report.sentences = count_tree_sentences(file.first);
  report.deepest = deepest_link(file.first);
  report.judged = judge_load(file, uncertain_records(file));
}

std::string not_a_memory_file_text(const loaded_file& file) {
  // The count of uncertain records has no part in the two figures used here, so 0 is passed and
  // the tree is not walked.
  const load_judgement judged = judge_load(file, 0);
  // Cannot wrap, as judge_load never lets skipped exceed records. With 10 records and 7 skipped,
  // the text says 3 of 10.
  const std::uint64_t placed = judged.records - judged.skipped;
  // Of a stream, only what the load read may have been read.
  if (!file.all_counted) {
    return "inte en minnesfil (en laddning l\xE4ser " + counted(placed, "post", "poster") + ")";
  }
  return "inte en minnesfil (en laddning l\xE4ser " + std::to_string(placed) + " av " +
         counted(judged.records, "post", "poster") + ")";
}

std::string verdict_text(const memory_report& report, const loaded_file& file) {
  const load_judgement& j = report.judged;
  switch (j.verdict) {
    case load_verdict::whole: break;
    case load_verdict::keys_cannot_tell:
      // This verdict is reached only when nothing was skipped or cut short, so the message need
      // only say why no trailer settled the places.
      return "nycklarna kan inte avg\xF6ra var " + counted(j.uncertain, "post", "poster") +
             " h\xF6r hemma (" +
             (file.trailer.state == trailer_state::faulty ? "till\xE4gget st\xE4mmer inte"
                                                          : "filen har inget till\xE4gg") +
             "), s\xE5 en laddning m\xE5ste gissa";
    case load_verdict::records_lost: {
      // A last record cut short before the end of its key is skipped too;
      // it is told as the cut record it is.
      const std::uint64_t skipped =
          j.skipped - (j.cut_short != 0 && j.cut_short < key_size ? 1 : 0);
      std::string lost = "en laddning f\xE5r inte med allt: ";
      if (skipped != 0) lost += counted(skipped, "post hoppas \xF6ver", "poster hoppas \xF6ver");
      // At least one of the two parts is always written: without a cut the skipped count is not
      // reduced, and this verdict then means it is not 0.
      if (skipped != 0 && j.cut_short != 0) lost += " och ";
      if (j.cut_short != 0) lost += cut_short_text(j.cut_short);
      return lost;
    }
    case load_verdict::not_a_memory_file: return not_a_memory_file_text(file);
  }
  return "l\xE4ses tillbaka hel";
}

void write_report_lines(const loaded_file& file, const memory_report& r,
                        std::string& out) {
  // Appends to what out already holds; nothing here clears it.
  const auto line = [&out](const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
  };
  const load_judgement& j = r.judged;
  // When the input was not counted to its end, the number is only what the load read, and the line
  // says so.
  line("poster: ", file.all_counted ? std::to_string(j.records)
                                     : std::to_string(j.records) +
                                           " l\xE4sta (en enhet l\xE4ses inte till sitt slut)");
  line("djupaste l\xE4nk: ",
       std::to_string(r.deepest) + " (nycklarna skiljer platserna \xE5t till och med " +
           std::to_string(deepest_safe_link) + ")");
  line("till\xE4gg: ", trailer_text(file.trailer));
  line("poster vars plats nycklarna inte avg\xF6r: ", std::to_string(j.uncertain));
  // The full count, with a record cut inside its key included, so it can be one higher than the
  // number in the verdict line.
  line("poster som en laddning hoppar \xF6ver: ", std::to_string(j.skipped));
  line("sista posten avkortad: ",
       j.cut_short ? "ja, " + std::to_string(j.cut_short) + " av " +
                         std::to_string(record_size) + " byte"
                   : std::string("nej"));
  // The same first-key test as in judge_load, but told whatever the verdict; a file of no records
  // has no first key to remark on.
  if (j.records != 0 && !(file.first_key_read && file.first_key == first_key)) {
    // The value is spelt out in the text, so a change to first_key has to be made here too.
    line("f\xF6rsta nyckeln: ", "inte 1e-6, som varje sparning skriver");
  }
}

}  // namespace samtal
