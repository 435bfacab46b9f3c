// kontrollera: a report on what a memory file holds and whether it reads
// back as it was written.
#include <string>

#include "memory_file/loaded_file.h"
#include "memory_tool/memory_check.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"

namespace samtal {

int check_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 1, "en fil"); status >= 0) return status;
  const std::string& name = call.operands[0];
  loaded_file file;
  if (!load_file(name, file)) return cannot_read_memory(name);
  memory_report report;
  check_memory(name, file, report);
  std::string out;
  write_report(file, report, out);
  if (write_output(in_locale(out)) != status_ok) return status_failed;
  return reads_back_unchanged(report) ? status_ok : status_changed;
}

}  // namespace samtal
