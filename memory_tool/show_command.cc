// visa: the memory as indented text, or as JSON, on standard output.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/counted.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/key_certainty.h"
#include "memory_tool/load_verdict.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "memory_tool/tree_json.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"

namespace samtal {

// Writes first and warns afterwards: the gaps are counted while the tree is written, so what the
// text lost is known only once it has gone out. The warnings go to standard error and leave the
// exit status as the write decided it, so a memory whose text lost something still ends with
// status_ok.
int show_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 1, "en fil"); status >= 0) return status;
  const bool json = call.has("--json");
  if (json && call.has("--latin1")) {
    return usage_error(in_locale("JSON \xE4r alltid UTF-8: --json tar inte --latin1"));
  }
  const std::string& name = call.operands[0];
  loaded_file file;
  // The reason is taken from errno, so nothing may come between the failed load and this call.
  if (!load_file(name, file)) return cannot_read_memory(name);
  text_output text;
  text.fd = 1;
  text.utf8 = json || !call.has("--latin1");
  text_gaps gaps;
  if (json) {
    write_tree_json(file.first, text, gaps);
  } else {
    write_tree_text(file.first, text, gaps);
  }
  // The last, unfilled block is still held in the text until this call. A write that failed
  // earlier shows here too, since the failure is remembered.
  const int status = finish_output(text) ? status_ok : cannot_write_output();
  // Of a file that is not a memory file, what the text cannot carry is
  // beside the point.
  if (is_not_a_memory_file(file)) {
    warn_not_a_memory_file(name, file);
    return status;
  }
  if (has_gaps(gaps, file)) {
    // The literals are cut after \xE5 because a hex escape takes every hex digit that follows, and
    // the d and a of "dant" are such digits.
    std::string report =
        std::string(tool_name) + ": " + in_locale("varning: ") + name +
        in_locale(json ? " h\xE5ller s\xE5" "dant som JSON inte b\xE4r, s\xE5 "
                         "bygg --json ger inte tillbaka samma fil:\n"
                       : " h\xE5ller s\xE5" "dant som texten inte b\xE4r, s\xE5 "
                         "bygg ger inte tillbaka samma fil:\n");
    std::string lines;
    write_gap_report(gaps, file, gap_report_for::text_written, lines);
    write_all(2, report + in_locale(lines));
  }
  if (const auto uncertain = uncertain_records(file)) {
    say(in_locale(
        "varning: " +
        counted(uncertain,
                "post ligger bortom filformatets gr\xE4ns; texten visar den "
                "d\xE4r en laddning l\xE4gger den, vilket inte beh\xF6ver vara "
                "d\xE4r den sparades",
                "poster ligger bortom filformatets gr\xE4ns; texten visar dem "
                "d\xE4r en laddning l\xE4gger dem, vilket inte beh\xF6ver vara "
                "d\xE4r de sparades")));
  }
  return status;
}

}  // namespace samtal
