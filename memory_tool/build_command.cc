// bygg: a memory file built from the indented text visa writes, or from
// its JSON.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "memory_file/loaded_file.h"
#include "memory_file/memory_file.h"
#include "memory_tool/gap_report.h"
#include "memory_tool/text_input.h"
#include "memory_tool/text_output.h"
#include "memory_tool/tool_call.h"
#include "memory_tool/tool_messages.h"
#include "memory_tool/tree_json.h"
#include "memory_tool/tree_text.h"
#include "posix/file_io.h"
#include "posix/named_file.h"

namespace samtal {

namespace {

// Builds the tree of the JSON document named `text_name` (standard input
// for "-") at `root`, read a block at a time. The exit status of a
// failure, told, or -1.
int read_json(const std::string& text_name, link* root) {
  const bool standard_input = text_name == "-";
  const int fd = standard_input ? 0 : open_for_reading(text_name);
  if (fd < 0) return cannot_read(text_name);
  json_error error;
  const bool read = read_tree_json({fd, {}}, root, error);
  if (!standard_input) ::close(fd);
  if (read) return -1;
  if (error.unreadable) return cannot_read(text_name);
  return refused_at(text_name, error.line, error.column, error.message);
}

// Builds the tree of the text named `text_name` at `root`, as read_json.
int read_text(const std::string& text_name, bool latin1, link* root) {
  std::string text;
  if (const int status = read_latin1_text(text_name, latin1, text); status >= 0) {
    return status;
  }
  text_error error;
  if (!read_tree_text(text, root, error)) return refused(text_name, error.line, error.message);
  return -1;
}

}  // namespace

int build_command(const tool_call& call) {
  if (const int status = operands_wanted(call, 2, "en text och en fil"); status >= 0) {
    return status;
  }
  const bool json = call.has("--json");
  if (json && call.has("--latin1")) {
    return usage_error(in_locale("JSON \xE4r alltid UTF-8: --json tar inte --latin1"));
  }
  const std::string& text_name = call.operands[0];
  const std::string& name = call.operands[1];
  link root = no_node;
  if (const int status = json ? read_json(text_name, &root)
                              : read_text(text_name, call.has("--latin1"), &root);
      status >= 0) {
    return status;
  }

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
