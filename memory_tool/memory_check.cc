#include "memory_tool/memory_check.h"

#include <algorithm>

#include "memory_file/out_of_place.h"
#include "memory_file/record_format.h"
#include "memory_file/record_writer.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/sentence_tree.h"

namespace samtal {

void check_memory(const loaded_file& file, memory_report& report) {
  report = memory_report();
  report.records = file.records;
  report.ignored = records_ignored(file);
  report.tail_bytes = file.tail_bytes;
  report.sentences = count_sentences(file.first);
  report.other_first_key = file.first_key_read && file.first_key > 0.0 &&
                           file.first_key != first_key;
  if (file.first != nullptr) {
    report.uncertain = count_uncertain_records(file.first, file.first_key);
  }
  record_writer writer;
  write_node(writer, file.first, first_key);
  report.deepest = writer.deepest;
  report.resaved_same = std::equal(writer.bytes.begin(), writer.bytes.end(),
                                   file.bytes.begin(), file.bytes.end());
  if (writer.deepest > deepest_safe_link) {
    report.warned_on_save = count_records_out_of_place(file.first);
  }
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
  line("noder som en ny sparning varnar f\xF6r: ",
       std::to_string(r.warned_on_save));
  out += reads_back_unchanged(r)
             ? "filen l\xE4ses tillbaka of\xF6r\xE4ndrad\n"
             : "filen l\xE4ses inte tillbaka of\xF6r\xE4ndrad\n";
}

}  // namespace samtal
