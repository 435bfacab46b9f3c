// kontrollera: whether a memory file reads back whole, and the facts that
// verdict rests on.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/counted.h"
#include "memory_tool/memory_check.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"

namespace samtal {

int check_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 1, "en fil"); status >= 0) return status;
  const std::string& name = call.operands[0];
  loaded_file file;
  // The records after where a load stops are counted too.
  if (!load_file(name, file, stream_rest::counted)) return cannot_read_memory(name);
  memory_report report;
  check_memory(file, report);
  // The name as given, the rest in the locale's encoding.
  std::string rest = ": " + counted(report.sentences, "mening", "meningar") + "; " +
                     verdict_text(report, file) + "\n";
  write_report_lines(file, report, rest);
  if (write_output(name + in_locale(rest)) != status_ok) return status_failed;
  return report.judged.verdict == load_verdict::whole ? status_ok : status_changed;
}

}  // namespace samtal
