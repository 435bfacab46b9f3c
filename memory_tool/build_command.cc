// bygg: a memory file built from the indented text visa writes.
#include <sys/stat.h>

#include <string>

#include "memory_file/loaded_file.h"
#include "saving/memory_save.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/text_input.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"

namespace samtal {

int build_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 2, "en text och en fil"); status >= 0) {
    return status;
  }
  const std::string& text_name = call.operands[0];
  const std::string& name = call.operands[1];
  if (const int status = refuse_unless_regular(name); status >= 0) return status;
  std::string text;
  if (const int status = read_latin1_text(text_name, call.has("--latin1"), text);
      status >= 0) {
    return status;
  }
  text_error error;
  link root = no_node;
  if (!read_tree_text(text, &root, error)) return refused(text_name, error.line, error.message);

  // What the file being replaced held that no text carries.
  // Only a regular file is read: a device or a pipe would wait for input.
  loaded_file old;
  text_gaps old_gaps;
  struct stat st;
  const bool replacing =
      ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && load_file(name, old);
  if (replacing) {
    text_output discarded;
    write_tree_text(old.first, discarded, old_gaps);
  }

  const memory_file_written written = write_memory_file(name, root);
  if (!written_whole(name, written)) return status_failed;
  if (replacing && has_gaps(old_gaps, old)) {
    std::string report = std::string(tool_name) + ": " + name +
                         in_locale(" h\xF6ll s\xE5" "dant som en text inte b\xE4r; den nya "
                                   "filen har det inte:\n");
    std::string lines;
    write_gap_report(old_gaps, old, gap_report_for::file_replaced, lines);
    write_all(2, report + in_locale(lines));
  }
  return status_ok;
}

}  // namespace samtal
