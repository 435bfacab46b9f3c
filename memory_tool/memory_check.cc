#include "memory_tool/memory_check.h"

#include <algorithm>

#include "memory_file/file_contents.h"
#include "memory_file/record_format.h"
#include "memory_file/record_writer.h"
#include "memory_file/trailer_format.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/sentence_tree.h"
#include "store/node_count.h"

namespace samtal {

namespace {

// Why a trailer is not read: its first check that fails.
std::string trailer_fault_text(const memory_report& r) {
  const std::string n = std::to_string(r.trailer_records);
  switch (r.fault) {
    case trailer_fault::none: break;
    case trailer_fault::too_short:
      return "filen \xE4r kortare \xE4n " + std::to_string(smallest_trailer_file) +
             " byte";
    case trailer_fault::no_records: return "till\xE4gget anger 0 poster";
    case trailer_fault::size:
      return "filens storlek passar inte " + n + " poster med till\xE4gg";
    case trailer_fault::end_record: return "slutposten efter posterna \xE4r fel";
    case trailer_fault::checksum: return "formens CRC-32 st\xE4mmer inte";
    case trailer_fault::unused_bits:
      return "oanv\xE4nda bitar i formens sista byte \xE4r inte 0";
    case trailer_fault::shape: return "formen anv\xE4nder inte exakt " + n + " poster";
    case trailer_fault::first_key: return "f\xF6rsta nyckeln \xE4r inte st\xF6rre \xE4n 0";
    case trailer_fault::key:
      return "post " + std::to_string(r.faulty_record + 1) +
             " har inte den nyckel som formen ger den";
  }
  return {};
}

std::string trailer_text(const memory_report& r) {
  switch (r.trailer_found) {
    case trailer_state::none: break;
    case trailer_state::valid: return "giltigt; det ger varje posts plats";
    case trailer_state::faulty:
      return "st\xE4mmer inte (" + trailer_fault_text(r) +
             "); posterna l\xE4ses efter sina nycklar";
  }
  return "inget";
}

}  // namespace

void check_memory(const loaded_file& file, memory_report& report) {
  report = memory_report();
  report.records = file.records;
  report.ignored = records_ignored(file);
  report.tail_bytes = file.tail_bytes;
  report.sentences = count_sentences(file.first);
  report.deepest = deepest_link(file.first);
  report.trailer_found = file.trailer.state;
  report.fault = file.trailer.fault;
  report.trailer_records = file.trailer.records;
  report.faulty_record = file.trailer.faulty_record;
  report.other_first_key = file.first_key_read && is_first_key(file.first_key) &&
                           file.first_key != first_key;
  report.uncertain = uncertain_records(file);
  record_writer writer;
  report.kept_on_save = write_contents(writer, file.first).out_of_place;
  report.resaved_same = std::equal(writer.bytes.begin(), writer.bytes.end(),
                                   file.bytes.begin(), file.bytes.end());
}

void write_report(const memory_report& r, std::string& out) {
  const auto line = [&out](const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
  };
  line("poster: ", std::to_string(r.records));
  line("meningar: ", std::to_string(r.sentences));
  line("djupaste l\xE4nk: ",
       std::to_string(r.deepest) + " (gr\xE4nsen \xE4r " +
           std::to_string(deepest_safe_link) + ")");
  line("till\xE4gg: ", trailer_text(r));
  line("poster vars plats nycklarna inte avg\xF6r: ",
       std::to_string(r.uncertain));
  line("poster som en laddning hoppar \xF6ver: ", std::to_string(r.ignored));
  line("sista posten avkortad: ",
       r.tail_bytes ? "ja, " + std::to_string(r.tail_bytes) + " av " +
                          std::to_string(record_size) + " byte"
                    : std::string("nej"));
  if (r.other_first_key) {
    line("f\xF6rsta nyckeln: ", "inte 1e-6");
  }
  line("noder som en ny sparning h\xE5ller p\xE5 plats med ett till\xE4gg: ",
       std::to_string(r.kept_on_save));
  out += reads_back_unchanged(r)
             ? "filen l\xE4ses tillbaka of\xF6r\xE4ndrad\n"
             : "filen l\xE4ses inte tillbaka of\xF6r\xE4ndrad\n";
}

}  // namespace samtal
