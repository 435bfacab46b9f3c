#include "memory_tool/memory_check.h"

#include "memory_file/record_format.h"
#include "memory_file/trailer_format.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/resave_check.h"
#include "store/node_count.h"
#include "store/sentence_walk.h"

namespace samtal {

namespace {

// Why a trailer is not read: its first check that fails.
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
    case trailer_fault::checksum: return "formens CRC-32 st\xE4mmer inte";
    case trailer_fault::unused_bits:
      return "oanv\xE4nda bitar i formens sista byte \xE4r inte 0";
    case trailer_fault::shape: return "formen anv\xE4nder inte exakt " + n + " poster";
    case trailer_fault::first_key: return "f\xF6rsta nyckeln \xE4r inte st\xF6rre \xE4n 0";
    case trailer_fault::key:
      return "post " + std::to_string(t.faulty_record + 1) +
             " har inte den nyckel som formen ger den";
  }
  return {};
}

std::string trailer_text(const file_trailer& t) {
  switch (t.state) {
    case trailer_state::none:
    case trailer_state::unread: break;
    case trailer_state::valid: return "giltigt; det ger varje posts plats";
    case trailer_state::faulty:
      return "st\xE4mmer inte (" + trailer_fault_text(t) +
             "); posterna l\xE4ses efter sina nycklar";
  }
  return "inget";
}

}  // namespace

void check_memory(const std::string& path, const loaded_file& file,
                  memory_report& report) {
  report = memory_report();
  report.sentences = count_tree_sentences(file.first);
  report.deepest = deepest_link(file.first);
  report.uncertain = uncertain_records(file);
  const resave_check resave = check_resave(path, file);
  report.kept_on_save = resave.out_of_place;
  report.resaved_same = resave.same;
}

void write_report(const loaded_file& file, const memory_report& r,
                  std::string& out) {
  const auto line = [&out](const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
  };
  line("poster: ", std::to_string(file.records));
  line("meningar: ", std::to_string(r.sentences));
  line("djupaste l\xE4nk: ",
       std::to_string(r.deepest) + " (gr\xE4nsen \xE4r " +
           std::to_string(deepest_safe_link) + ")");
  line("till\xE4gg: ", trailer_text(file.trailer));
  line("poster vars plats nycklarna inte avg\xF6r: ",
       std::to_string(r.uncertain));
  line("poster som en laddning hoppar \xF6ver: ",
       std::to_string(records_ignored(file)));
  line("sista posten avkortad: ",
       file.tail_bytes ? "ja, " + std::to_string(file.tail_bytes) + " av " +
                             std::to_string(record_size) + " byte"
                       : std::string("nej"));
  if (other_first_key(file)) {
    line("f\xF6rsta nyckeln: ", "inte 1e-6");
  }
  line("noder som en ny sparning h\xE5ller p\xE5 plats med ett till\xE4gg: ",
       std::to_string(r.kept_on_save));
  out += reads_back_unchanged(r)
             ? "filen l\xE4ses tillbaka of\xF6r\xE4ndrad\n"
             : "filen l\xE4ses inte tillbaka of\xF6r\xE4ndrad\n";
}

}  // namespace samtal
